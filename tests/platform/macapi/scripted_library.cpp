// A system library whose answers a test chooses: it provides the calls that the package test makes, writes a
// numbered reference for each one that succeeds, and keeps a log of every call with its arguments, so that a
// test can see the order of the steps, what each step handed on, and how each failure is reported.
// Only ASCII names are logged as they are; any other UTF-16 unit is logged as "?".

#include <cstdint>
#include <cstring>
#include <string>

#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    int16_t volumeStatus = 0;
    int16_t volumeRefNum = -7; // the volume of every item
    int32_t failAtChild = -1;  // 0-based FSMakeFSRefUnicode call that fails; -1: none
    int16_t childStatus = 0;
    int32_t infoStatus = 0;
    uint32_t flags = 0;
    uint32_t extension = 0;
    uint32_t iconFileName = 0;

    uint32_t nextRef = 1;
    int32_t childCalls = 0;
    std::string log;
};

Script script;

void writeRef(void* ref, uint32_t number) {
    std::memset(ref, 0, 80);
    std::memcpy(ref, &number, sizeof number);
}

uint32_t refNumber(const void* ref) {
    uint32_t number = 0;
    std::memcpy(&number, ref, sizeof number);
    return number;
}

} // namespace

// ---- Control, for the test ----

SCRIPTED_EXPORT void scripted_reset() { script = Script(); }

SCRIPTED_EXPORT void scripted_set_volume(int16_t status, int16_t vRefNum) {
    script.volumeStatus = status;
    script.volumeRefNum = vRefNum;
}

SCRIPTED_EXPORT void scripted_set_child(int32_t failAt, int16_t status) {
    script.failAtChild = failAt;
    script.childStatus = status;
}

SCRIPTED_EXPORT void scripted_set_info(int32_t status, uint32_t flags, uint32_t extension, uint32_t iconFileName) {
    script.infoStatus = status;
    script.flags = flags;
    script.extension = extension;
    script.iconFileName = iconFileName;
}

SCRIPTED_EXPORT const char* scripted_log() { return script.log.c_str(); }

SCRIPTED_EXPORT void scripted_clear_log() { script.log.clear(); }

// ---- What the framework asks for an item's volume ----

SCRIPTED_EXPORT int32_t FSPathMakeRefWithOptions(const uint8_t*, uint32_t, void* ref, uint8_t*) {
    writeRef(ref, 0xFFFF);
    return 0;
}

SCRIPTED_EXPORT int16_t FSGetCatalogInfo(const void*, uint32_t, void* catalogInfo, void*, void*, void*) {
    if (catalogInfo) {
        std::memcpy(static_cast<uint8_t*>(catalogInfo) + 2, &script.volumeRefNum, 2);
        const uint32_t parentDirID = 1;
        std::memcpy(static_cast<uint8_t*>(catalogInfo) + 4, &parentDirID, 4);
    }
    return 0;
}

// ---- The calls of the package test ----

SCRIPTED_EXPORT int16_t FSGetVolumeInfo(int16_t volume, uint32_t volumeIndex, int16_t* actualVolume,
                                        uint32_t whichInfo, void* info, void* volumeName, void* rootDirectory) {
    script.log += "FSGetVolumeInfo(" + std::to_string(volume) + "," + std::to_string(volumeIndex) + "," +
                  std::to_string(whichInfo) + (actualVolume || info || volumeName ? ",other outputs" : "") + ")";
    if (script.volumeStatus != 0) {
        script.log += "=" + std::to_string(script.volumeStatus) + ";";
        return script.volumeStatus;
    }
    if (!rootDirectory) return -50;
    const uint32_t number = script.nextRef++;
    writeRef(rootDirectory, number);
    script.log += "->" + std::to_string(number) + ";";
    return 0;
}

SCRIPTED_EXPORT int16_t FSMakeFSRefUnicode(const void* parentRef, uint32_t nameLength, const uint16_t* name,
                                           uint32_t textEncodingHint, void* newRef) {
    std::string text;
    for (uint32_t i = 0; i < nameLength; ++i) text += name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
    script.log += "FSMakeFSRefUnicode(" + std::to_string(refNumber(parentRef)) + "," + text + "," +
                  std::to_string(nameLength) + "," + std::to_string(textEncodingHint) + ")";
    if (script.childCalls++ == script.failAtChild) {
        script.log += "=" + std::to_string(script.childStatus) + ";";
        return script.childStatus;
    }
    const uint32_t number = script.nextRef++;
    writeRef(newRef, number);
    script.log += "->" + std::to_string(number) + ";";
    return 0;
}

SCRIPTED_EXPORT int32_t LSCopyItemInfoForRef(const void* inItemRef, uint32_t inWhichInfo, void* outItemInfo) {
    bool zero = true;
    for (int i = 0; i < 24; ++i) zero = zero && static_cast<const uint8_t*>(outItemInfo)[i] == 0;
    script.log += "LSCopyItemInfoForRef(" + std::to_string(refNumber(inItemRef)) + "," + std::to_string(inWhichInfo) +
                  (zero ? "" : ",record not zero") + ");";
    std::memcpy(outItemInfo, &script.flags, 4);
    std::memcpy(static_cast<uint8_t*>(outItemInfo) + 12, &script.extension, 4);
    std::memcpy(static_cast<uint8_t*>(outItemInfo) + 16, &script.iconFileName, 4);
    return script.infoStatus;
}

SCRIPTED_EXPORT void CFRelease(const void* cf) {
    script.log += "CFRelease(" + std::to_string(reinterpret_cast<uintptr_t>(cf)) + ");";
}

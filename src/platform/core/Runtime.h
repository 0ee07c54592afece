#pragma once
// fw::Runtime: the framework's run-time statistics: the memory in use, and the live objects of the
// classes that take part, with the names of their classes. Owned by the platform layer; the error report
// reads it.
//
// A class takes part by calling Track(this) in its constructors and Untrack(this) in its destructor (the
// layer's windows and threads do). That costs one map insertion and one removal per object. The class
// name of an object is its run-time type information at the moment it is asked for, demangled and
// without namespaces, so a program window shows up as "WindowMain" although the layer's base class did
// the tracking.
//
// Everything here may be called from any thread; the registry has its own lock.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace fw {

class Runtime {
public:
    // Heap memory in use by the process, in bytes.
    static int64_t MemoryUsed();
    // The number of live tracked objects.
    static int32_t ObjectCount();

    // Walks the live tracked objects in the order in which they were tracked. An object that goes away
    // before the walk reaches it is skipped; one tracked after the walk began is reached at the end.
    class ObjectIterator {
    public:
        // Moves to the next live object; False when there is none.
        bool MoveNext();
        // The class name of the current object; "" before the first MoveNext, when the object has gone
        // since, or when it gives no type information.
        std::string CurrentClassName() const;

    private:
        uint64_t position_ = 0; // the tracking number of the current object; 0 before the first
    };
    static ObjectIterator IterateObjects();

    // Tracking. T must be a polymorphic class so that the name is the most derived class's.
    template <class T>
    static void Track(const T* object) {
        static_assert(std::is_polymorphic_v<T>, "only polymorphic objects can name their class");
        Add(object, [](const void* p) -> const std::type_info* { return &typeid(*static_cast<const T*>(p)); });
    }
    static void Untrack(const void* object);

    // "fw::Window" -> "Window", "(anonymous namespace)::Probe" -> "Probe": the demangled name of a type
    // without its namespaces or enclosing classes (template arguments are kept whole).
    static std::string ShortClassName(const std::type_info& type);

private:
    using TypeOf = const std::type_info* (*)(const void*);
    static void Add(const void* object, TypeOf typeOf);
};

} // namespace fw

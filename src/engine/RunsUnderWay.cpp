/*
 * Keeps, in file-level state, the list of runs under way and a held quit. Enter adds a run only if
 * it is absent, and Leave removes it. AskQuit sets the quit and remembers whether any asker was a
 * document run. TakeDueQuit hands the quit over, and clears it, only once the list is empty.
 */
#include "engine/RunsUnderWay.h"

#include <algorithm>
#include <vector>

namespace {

// A handful of runs at most (one per cataloger window): a list is all it takes.
std::vector<const CatalogerObj*>& Runs() {
    // A function-local static is built on first use, whichever caller comes first.
    static std::vector<const CatalogerObj*> runs;
    return runs;
}

bool quitAsked = false;
bool askedByDocumentRun = false;

} // namespace

void RunsUnderWay::Enter(const CatalogerObj* run) {
    if (std::find(Runs().begin(), Runs().end(), run) == Runs().end()) Runs().push_back(run);
}

bool RunsUnderWay::Leave(const CatalogerObj* run) {
    const auto it = std::find(Runs().begin(), Runs().end(), run);
    if (it == Runs().end()) return false;
    Runs().erase(it);
    return true;
}

int RunsUnderWay::Count() { return static_cast<int>(Runs().size()); }

void RunsUnderWay::AskQuit(bool documentRun) {
    quitAsked = true;
    // The OR keeps a document run's request: AskQuit(true) followed by AskQuit(false) still
    // reports a document run. Only DropQuit clears it.
    askedByDocumentRun = askedByDocumentRun || documentRun;
}

void RunsUnderWay::DropQuit() {
    quitAsked = false;
    askedByDocumentRun = false;
}

bool RunsUnderWay::QuitAsked() { return quitAsked; }

bool RunsUnderWay::TakeDueQuit(bool& documentRun) {
    // While any run remains, the quit stays held.
    if (!quitAsked || !Runs().empty()) return false;
    documentRun = askedByDocumentRun;
    DropQuit();
    return true;
}

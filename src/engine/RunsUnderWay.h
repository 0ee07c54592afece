#pragma once
// RunsUnderWay: the record, for the whole process, of the cataloging runs under way and of a quit that
// waits for them. A run (CatalogerObj) enters when it starts and leaves when it ends, whichever way: it
// finished, the user stopped it for good, an exception ended it, or at the latest when the run object
// goes. A quit that the end of one run asks for while other runs are under way is held here until the
// last of them has left, so that no run still walking is lost with the application. Nobody owns it: it
// lives as long as the process, like the preferences that ask for the quit.

class CatalogerObj;

class RunsUnderWay {
public:
    static void Enter(const CatalogerObj* run);
    // Takes the run out; False when it was not in (it left before, or never entered).
    static bool Leave(const CatalogerObj* run);
    static int Count();

    // The quit held for the runs under way: asked by a run whose end wants the application to quit
    // (`documentRun`: the run of a window made for a folder or file given to the application), dropped by
    // one whose end must keep it.
    static void AskQuit(bool documentRun);
    static void DropQuit();
    static bool QuitAsked();
    // True when a quit was asked and no run is under way any more: the quit is due now, and is no longer
    // held (a second call gives False). `documentRun` then says whether a run of a window made for a
    // document asked for it, so that the preferences, as they stand now, can be asked again.
    static bool TakeDueQuit(bool& documentRun);
};

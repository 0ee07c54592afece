#pragma once
// Running a copy of the test executable itself on one of its test functions: for a case that needs a
// process of its own (a first read that only a fresh process makes, an environment read once at start-up,
// the processors or limits the process starts with).

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

#include "support/TestMain.h"

namespace quarlin_test {

// Runs a copy of this test executable on `testFunction` ("function", or "function:row" for one row of
// its table) with `env` as its environment, `inChild` run in the new process before the executable
// starts. True when the copy ended normally with status 0; `output` gets all it wrote, both channels.
inline bool RunTestCopy(const QString& testFunction, const QProcessEnvironment& env, QByteArray& output,
                        const std::function<void()>& inChild = {}) {
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    if (inChild) copy.setChildProcessModifier(inChild);
    copy.start(QCoreApplication::applicationFilePath(), {testFunction});
    if (!copy.waitForStarted(kProgramStartTimeoutMs)) {
        output = "the copy did not start: " + copy.errorString().toUtf8();
        return false;
    }
    const bool ended = copy.waitForFinished(kProgramRunTimeoutMs);
    output = copy.readAll();
    if (!ended) {
        output += "\n(the copy did not end)";
        return false;
    }
    return copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
}

} // namespace quarlin_test

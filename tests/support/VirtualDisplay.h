#pragma once
// quarlin_test::VirtualDisplay: an X server of the test's own, without a screen (Xvfb, which
// scripts/bootstrap installs), for a copy of the test executable that must run under the toolkit's X11
// platform, where windows can be seen. The server ends with the object.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include "support/Patience.h"

namespace quarlin_test {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(kPatienceMs)) server_.kill();
        server_.waitForFinished(kPatienceMs);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    static bool Installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

    // Starts the server on a free display number, which it picks itself and writes to its standard
    // output. False when it did not start or gave no number; `why` then says what happened.
    bool Start(QString& why) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            why = "Xvfb is not installed (scripts/bootstrap installs it)";
            return false;
        }
        server_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!server_.waitForStarted(kPatienceMs)) {
            why = "Xvfb did not start: " + server_.errorString();
            return false;
        }
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(kPatienceMs)) number += server_.readAllStandardOutput();
        bool numbered = false;
        number.trimmed().toInt(&numbered);
        if (!numbered) {
            why = "Xvfb gave no display number: " + QString::fromUtf8(number + server_.readAllStandardError());
            return false;
        }
        name_ = ":" + QString::fromLatin1(number.trimmed());
        return true;
    }

    QString Name() const { return name_; }

    // Sets env for a program shown on this display under the X11 platform.
    void Use(QProcessEnvironment& env) const {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name_);
        env.remove("XAUTHORITY");
        // The D-Bus library that the toolkit's X11 platform loads keeps an allocation to the end: not this
        // program's to answer for, and the programs run there are not run for their leaks.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    }

private:
    QProcess server_;
    QString name_;
};

} // namespace quarlin_test

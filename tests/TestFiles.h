#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

// Whole files in and out of tests, and our programs run from tests.
namespace testfiles {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The bytes of a file, or "<missing>" when it cannot be read.
inline QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ProgramRun {
    int exitCode; // -1 when the program crashed
    QByteArray out;
    QByteArray err;
};

// Runs a program of ours to its end (at most a minute) and collects what it printed.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace testfiles

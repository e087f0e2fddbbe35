#pragma once

#include <QString>

// What a reader or writer reports back. Writers fail loudly (folder not writable, disk full); the caller
// decides what to tell the user.
struct IoStatus {
    bool ok = true;
    QString message;

    static IoStatus success() { return {}; }
    static IoStatus failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

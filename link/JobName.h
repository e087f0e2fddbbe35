#pragma once

#include <QString>

// The rules for a name given to a job list. The name travels inside "JOB/SET/NAME/n" in the OEM code page,
// so a name that would break that command, or that the instrument refuses, is caught before anything is sent.

constexpr qsizetype maxJobNameBytes = 31; // the instrument's limit, in OEM bytes

enum class JobNameCheck {
    Accepted,
    Empty,
    BreaksCommand, // "/", "," or a control character
    NotInCodePage, // a character the OEM code page cannot hold
    TooLong,       // more than maxJobNameBytes in the OEM code page
};

// Checks a name against the OEM code page chosen from the environment (CodePage::oem()).
JobNameCheck checkJobName(const QString& name);

// What is wrong with the name, for the user; empty for Accepted.
QString jobNameMessage(JobNameCheck check, const QString& name);

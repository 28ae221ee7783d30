#pragma once
// The window program's log: Qt's warnings and errors appended to a file in its data folder, for
// a program that has no console to write them to (the Windows build is a GUI program).
#include <QString>

// Sends Qt's messages (from warnings up; debug and info only when QT_LOGGING_RULES asks) to the
// file at path, one time-stamped UTF-8 line each. A file that has grown past maxBytes is moved to
// path + ".1" (replacing the older one) first, so the log never grows without bound. Writing
// failures are ignored: the log must never stop the program.
void LogMessagesToFile(const QString& path, qint64 maxBytes = 1 << 20);

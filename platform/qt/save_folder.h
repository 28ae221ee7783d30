#pragma once
// The folder a save dialog opens in: the folder of the last file saved when it is still there,
// else the user's documents folder when it exists, else the home folder; never the program's
// working folder, where a dialog given a folder that does not exist would open.
#include <QString>

QString ProposedSaveFolder(const QString& lastFolder);

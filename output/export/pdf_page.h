#pragma once
// The pages every PDF of the program is written on: landscape A4 with 5 mm margins, as a common
// laser printer's printable area leaves them, the program named as the creator.
#include <QString>

class QPdfWriter;

void SetUpLandscapePages(QPdfWriter& writer, int resolutionDpi, const QString& title);

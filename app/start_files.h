#pragma once

#include <QString>
#include <QStringList>

#include "common/result.h"
#include "ui/file_dialog.h"

namespace kerbwise {

// The files named on the program's command line, at most one of each kind, as they were named;
// empty where none is.
struct StartFiles {
  QString trackFile;
  QString objectFile;
};

// Tells the files named on the command line apart, in any order: a track file by its first
// bytes, "KART", or where they are neither kind's (or cannot be read, as of a missing file) by
// its name ending in ".trk"; a track object file likewise by "4OD3" or ".3do". Gives the words
// of the refusal for a file of neither kind or a second file of one kind.
Result<StartFiles, QString> TellStartFilesApart(const QStringList& files);

// A file named on the command line as the open dialog gives a file chosen: its full path and
// its name.
ChosenFile ChosenOnCommandLine(const QString& file);

}  // namespace kerbwise

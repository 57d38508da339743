/*
 * Sorts the named files into the two slots of StartFiles, one at a time, and stops at the first
 * that does not fit. KindOf looks at the content first and falls back on the name. Names stay as
 * typed until ChosenOnCommandLine makes a full path of one.
 */
#include "app/start_files.h"

#include <QFile>
#include <QFileInfo>

#include "trackfiles/fb_format.h"
#include "trackfiles/track_file.h"
#include "ui/file_path.h"

namespace kerbwise {
namespace {

enum class Kind { Track, TrackObject, Neither };

template <std::size_t N>
QByteArray Bytes(const std::array<std::uint8_t, N>& magic) {
  return {reinterpret_cast<const char*>(magic.data()), static_cast<qsizetype>(N)};
}

Kind KindOf(const QString& file) {
  QFile opened(file);
  // A file that cannot be opened, or is shorter than four bytes, matches neither magic, so its
  // name decides. Otherwise content wins: a 4OD3 file named lap.trk is a track object.
  const QByteArray head = opened.open(QIODevice::ReadOnly) ? opened.read(4) : QByteArray();
  if (head == Bytes(kTrackMagic)) return Kind::Track;
  if (head == Bytes(kTrackObjectMagic)) return Kind::TrackObject;
  const QString suffix = QFileInfo(file).suffix();
  if (suffix.compare("trk", Qt::CaseInsensitive) == 0) return Kind::Track;
  if (suffix.compare("3do", Qt::CaseInsensitive) == 0) return Kind::TrackObject;
  return Kind::Neither;
}

QString Quoted(const QString& file) { return "'" + file + "'"; }

}  // namespace

Result<StartFiles, QString> TellStartFilesApart(const QStringList& files) {
  StartFiles start;
  for (const QString& file : files) {
    const Kind kind = KindOf(file);
    // A missing lap.trk is not refused here, as its name alone gives it a kind.
    if (kind == Kind::Neither && !QFileInfo::exists(file)) {
      return "There is no file " + Quoted(file) +
             ", and its name ends neither in .trk nor in .3do.";
    }
    if (kind == Kind::Neither) {
      return Quoted(file) + " is neither a track file (.trk) nor a track object file (.3do).";
    }
    QString& slot = kind == Kind::Track ? start.trackFile : start.objectFile;
    // A filled slot means this kind was already named, even if by the same file.
    if (!slot.isEmpty()) {
      return Quoted(slot) + " and " + Quoted(file) + " are both " +
             (kind == Kind::Track ? "track files" : "track object files") +
             "; give at most one track file (.trk) and one track object file (.3do).";
    }
    slot = file;
  }
  return start;
}

ChosenFile ChosenOnCommandLine(const QString& file) {
  const QFileInfo info(file);
  return {.path = ToPath(info.absoluteFilePath()), .title = info.fileName()};
}

}  // namespace kerbwise

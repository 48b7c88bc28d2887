#pragma once

// Packs files into a new ZIP archive.

#include <QString>
#include <QStringList>

namespace quendrel::base {

// Packs the files named in Dateien (each line a full path, or a path whose file name is a mask
// with "*" and "?", matched without regard to case; sub-folders are not searched) into a new
// archive ArchivName. Entries carry the bare file names; a name already stored is stored again
// as name_0001.ext, name_0002.ext and so on. A file whose name (or, for a mask holding "/", whose
// full path) matches a line of AusschlussMasken is left out. With a Passwort every entry is
// encrypted (AES-256; the password taken in the Windows-1252 code page); Kommentar, when not
// empty, becomes the archive comment.
//
// An existing archive is replaced, never extended, and only once the new one is written
// completely: on any failure it stays as it was. The archive is readable by the user only (mode
// 0600), from its first byte on. Throws Exception (German text) when an input
// cannot be read, when nothing is left to pack, or when the archive cannot be written.
void ZipDateien(const QStringList& Dateien, const QString& ArchivName, const QString& Passwort,
                const QString& Kommentar, const QStringList* AusschlussMasken = nullptr);

} // namespace quendrel::base

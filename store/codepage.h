#pragma once
// The one place where bytes on disk become text and back. The database is
// single-byte Windows-1252 text. Every byte decodes to a character of its
// own (the five bytes the code page leaves undefined become the control
// characters of the same number), so reading and writing back an untouched
// file gives the same bytes; a character the code page cannot hold is
// written as "?".
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace store {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// The characters of text the code page cannot hold (each would be written
// as "?"), each once, in the order they first appear; empty when it holds
// them all. A character outside the basic plane is one entry.
QStringList unholdable(const QString& text);

// The characters as the operator is told of them: "ł" (U+0142), "中" (U+4E2D).
QString namedCharacters(const QStringList& characters);

} // namespace store

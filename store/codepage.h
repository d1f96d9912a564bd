#pragma once
// The one place where bytes on disk become text and back. The database is
// single-byte Windows-1252 text. Every byte decodes to a character of its
// own (the five bytes the code page leaves undefined become the control
// characters of the same number), so reading and writing back an untouched
// file gives the same bytes; a character the code page cannot hold is
// written as "?".
#include <QByteArray>
#include <QString>

namespace store {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

} // namespace store

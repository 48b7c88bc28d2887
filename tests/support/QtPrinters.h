#pragma once

// Readable GoogleTest output for Qt values: without these, a failing EXPECT_EQ on QStrings
// prints their bytes. Force-included into every test (cmake/QuendrelTest.cmake).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toUtf8().constData() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os) {
  *os << '"' << b.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < list.size(); ++i)
    *os << (i ? ", \"" : "\"") << list[i].toUtf8().constData() << '"';
  *os << '}';
}

inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toUtf8().constData() << "\")";
}

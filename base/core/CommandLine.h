#pragma once

// The program's command line as every part reads it: parameters 1..N (the program name is never
// looked at), matched by prefix without regard to case. Start-up installs the arguments once;
// tests install their own.

#include <QString>
#include <QStringList>

namespace quendrel::base {

// Installs the parameters (without the program name).
void SetStartParameters(const QStringList& parameters);
const QStringList& StartParameters();

// The value after `praefix` of the last parameter that begins with it, trimmed of blanks; empty
// when none begins with it.
QString GetStartParameter(const QString& praefix);
// As GetStartParameter, but the value comes from the upper-cased parameter.
QString GetStartParameterGross(const QString& praefix);
// True when any parameter begins with `praefix`.
bool isStartParameter(const QString& praefix);
// The platform's switch test: a parameter that is exactly `name` after one "/" or "-", case ignored.
bool FindCmdLineSwitch(const QString& name);

} // namespace quendrel::base

// Why a system call failed, said as the programs speak to their users. The
// system's own text (strerror) is in the language of its locale, English on
// most machines, so every reason that reaches a message is said from here.
#pragma once

#include <QString>

#include <optional>

// The reason errno `code` names; a code without a phrase of its own as
// "系统错误 N".
QString systemErrorText(int code);

// The errno whose system text ends `text`, as loaders report a failed open
// ("libx.so.4: cannot open shared object file: No such file or directory");
// nullopt when it ends with none this file has a phrase for.
std::optional<int> systemErrorEnding(const QString& text);

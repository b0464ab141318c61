// The dialect's own classes: TObject, TPersistent, TList, TStrings, TStringList, TCollectionItem and
// TCollection, registered through the same interface the host uses for its classes.
#pragma once

#include "UScriptClass.h"

#include <functional>
#include <string>
#include <string_view>

namespace zr {

// How TStrings.SaveToFile writes a file: true when `bytes` are in `path`. The script library knows no file
// services of its own (it sits below them); a program that has safe writes hands them in here, once.
// Default: the file is truncated and written in place.
using TScriptFileWriter = std::function<bool(const std::string& path, const std::string& bytes)>;
void SetScriptFileWriter(TScriptFileWriter writer);

// How TStringList.LoadFromFile reads a file: opens `path` (false when it cannot, or it is no regular file)
// and hands its bytes to `take` in pieces until `take` answers false. The script library has no file
// services of its own; a program that checks its inputs hands its reader in here, once. Default: the file
// is read with the standard library.
using TScriptFileReader =
    std::function<bool(const std::string& path, const std::function<bool(std::string_view piece)>& take)>;
void SetScriptFileReader(TScriptFileReader reader);

// Registers the classes; `registerClass(name, parent)` creates a class in the engine.
void RegisterStandardClasses(const std::function<TScriptClass&(const std::string&, const std::string&)>& registerClass);

}  // namespace zr

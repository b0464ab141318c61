// The dialect's own classes: TObject, TPersistent, TList, TStrings, TStringList, TCollectionItem and
// TCollection, registered through the same interface the host uses for its classes.
#pragma once

#include "UScriptClass.h"

#include <functional>
#include <string>

namespace zr {

// How TStrings.SaveToFile writes a file: true when `bytes` are in `path`. The script library knows no file
// services of its own (it sits below them); a program that has safe writes hands them in here, once.
// Default: the file is truncated and written in place.
using TScriptFileWriter = std::function<bool(const std::string& path, const std::string& bytes)>;
void SetScriptFileWriter(TScriptFileWriter writer);

// Registers the classes; `registerClass(name, parent)` creates a class in the engine.
void RegisterStandardClasses(const std::function<TScriptClass&(const std::string&, const std::string&)>& registerClass);

}  // namespace zr

// The dialect's own classes: TObject, TPersistent, TList, TStrings, TStringList, TCollectionItem and
// TCollection, registered through the same interface the host uses for its classes.
#pragma once

#include "UScriptClass.h"

#include <functional>
#include <string>

namespace zr {

// Registers the classes; `registerClass(name, parent)` creates a class in the engine.
void RegisterStandardClasses(const std::function<TScriptClass&(const std::string&, const std::string&)>& registerClass);

}  // namespace zr

// Classes the scripts see: the built-in lists and whatever the host registers (forms, controls). A class
// has a parent, properties (plain and indexed, one of them the default), methods and a constructor, all
// served by callbacks; names match ignoring case.
#pragma once

#include "UScriptAst.h"
#include "UScriptObject.h"
#include "UScriptTypes.h"
#include "UScriptValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

struct TScriptParam {
    std::string name;
    TParamMode mode = TParamMode::Value;
    const TScriptType* type = nullptr;
    bool hasDefault = false;
    TScriptValue defaultValue;
};

// A resolved routine heading.
struct TScriptSignature {
    std::string name;
    std::vector<TScriptParam> params;
    const TScriptType* result = nullptr;  // VoidType() for procedures
    std::string declaration;              // the text it was made from (hints in the editor)
    size_t MinArgs() const;
};

using TScriptMethodCallback = std::function<TScriptValue(TScriptObject& self, TScriptArgs& args)>;
using TScriptConstructor = std::function<TScriptObjectPtr(TScriptArgs& args)>;
using TScriptGetter = std::function<TScriptValue(TScriptObject& self)>;
using TScriptSetter = std::function<void(TScriptObject& self, const TScriptValue& value)>;
using TScriptIndexedGetter = std::function<TScriptValue(TScriptObject& self, const TScriptArgs& indices)>;
using TScriptIndexedSetter =
    std::function<void(TScriptObject& self, const TScriptArgs& indices, const TScriptValue& value)>;

// Turns type names and declaration texts into resolved types and signatures (the engine knows the classes).
class TScriptTypeResolver {
public:
    virtual ~TScriptTypeResolver() = default;
    virtual const TScriptType* ResolveTypeText(const std::string& typeText) = 0;
    virtual TScriptSignature ResolveDeclaration(const std::string& declaration) = 0;
};

class TScriptClass {
public:
    struct Property {
        std::string name;
        const TScriptType* type = nullptr;
        std::vector<const TScriptType*> indexTypes;  // empty: a plain property
        TScriptGetter getter;
        TScriptSetter setter;
        TScriptIndexedGetter indexedGetter;
        TScriptIndexedSetter indexedSetter;
    };
    struct Method {
        TScriptSignature signature;
        TScriptMethodCallback call;
    };

    TScriptClass(std::string name, TScriptClass* parent, TScriptTypeResolver& resolver);
    TScriptClass(const TScriptClass&) = delete;
    TScriptClass& operator=(const TScriptClass&) = delete;

    const std::string& Name() const { return name_; }
    TScriptClass* Parent() const { return parent_; }
    const TScriptType* Type() const { return &type_; }
    bool InheritsFrom(const TScriptClass* other) const;  // true for the class itself

    // Registration; type names and declarations are resolved at once (the classes they name must exist).
    TScriptClass& AddProperty(const std::string& name, const std::string& typeText, TScriptGetter getter,
                              TScriptSetter setter = nullptr);
    // An indexed property ("Strings[Index: Integer]"): indexTypesText is "Integer" or "Integer, Integer".
    TScriptClass& AddIndexedProperty(const std::string& name, const std::string& indexTypesText,
                                     const std::string& typeText, TScriptIndexedGetter getter,
                                     TScriptIndexedSetter setter = nullptr, bool isDefault = false);
    // "procedure Add(const S: string)", "function IndexOf(const S: string): Integer".
    TScriptClass& AddMethod(const std::string& declaration, TScriptMethodCallback call);
    // "constructor Create(AOwner: TComponent)": the created object gets this class unless it set its own.
    TScriptClass& SetConstructor(const std::string& declaration, TScriptConstructor create);

    // Look-ups walk the parents; nullptr when absent.
    const Property* FindProperty(std::string_view name) const;
    const Method* FindMethod(std::string_view name) const;
    const Property* DefaultProperty() const;
    const Method* Constructor() const;  // its signature; the callback is ConstructorCallback()
    const TScriptConstructor* ConstructorCallback() const;
    // Every member name of this class and its parents (for the editor).
    std::vector<std::string> MemberNames() const;

private:
    std::string name_;
    TScriptClass* parent_;
    TScriptTypeResolver& resolver_;
    TScriptType type_;
    std::vector<Property> properties_;
    std::vector<Method> methods_;
    std::string defaultProperty_;
    std::unique_ptr<Method> constructor_;
    TScriptConstructor create_;
};

}  // namespace zr

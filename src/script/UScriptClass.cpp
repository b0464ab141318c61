/*
 * Implements registration and look-up for the classes scripts see. Each registration call turns
 * its type name or declaration text into resolved types through the resolver given at
 * construction, so any class that text names must already be known to it, and returns the class so
 * calls can chain. Each look-up starts at this class and walks up the parent chain, so a member on
 * a descendant hides an ancestor's member of the same name, compared ignoring ASCII case. The
 * class owns its own TScriptType, whose cls points back at it.
 */
#include "UScriptClass.h"

#include "text/UCodePage.h"
#include "text/UTextUtils.h"

namespace zr {

// Counts parameters without a default wherever they stand, e.g. (A: Integer; B: Integer = 0) gives
// 1.
size_t TScriptSignature::MinArgs() const {
    size_t n = 0;
    for (const auto& p : params)
        if (!p.hasDefault) ++n;
    return n;
}

TScriptClass::TScriptClass(std::string name, TScriptClass* parent, TScriptTypeResolver& resolver)
    : name_(std::move(name)), parent_(parent), resolver_(resolver) {
    // type_ is a member and copying is deleted, so the pointer Type() returns and the back-pointer
    // in type_.cls stay valid for the class's whole life.
    type_.kind = TTypeKind::Class;
    type_.name = name_;
    type_.cls = this;
}

bool TScriptClass::InheritsFrom(const TScriptClass* other) const {
    // The walk starts at the class itself, so a class inherits from itself; a null other never
    // matches and gives false.
    for (const TScriptClass* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

// Names are not checked for duplicates; a second property with the same name is stored but
// FindProperty returns the one added first.
TScriptClass& TScriptClass::AddProperty(const std::string& name, const std::string& typeText, TScriptGetter getter,
                                        TScriptSetter setter) {
    Property p;
    p.name = name;
    p.type = resolver_.ResolveTypeText(typeText);
    p.getter = std::move(getter);
    p.setter = std::move(setter);
    properties_.push_back(std::move(p));
    return *this;
}

TScriptClass& TScriptClass::AddIndexedProperty(const std::string& name, const std::string& indexTypesText,
                                               const std::string& typeText, TScriptIndexedGetter getter,
                                               TScriptIndexedSetter setter, bool isDefault) {
    Property p;
    p.name = name;
    p.type = resolver_.ResolveTypeText(typeText);
    // Each comma-separated part is trimmed and resolved on its own: "Integer, Integer" yields two
    // index types.
    for (const auto& part : SplitText(indexTypesText, ","))
        p.indexTypes.push_back(resolver_.ResolveTypeText(std::string(Trim(part))));
    p.indexedGetter = std::move(getter);
    p.indexedSetter = std::move(setter);
    properties_.push_back(std::move(p));
    // A later default on the same class replaces the earlier name.
    if (isDefault) defaultProperty_ = name;
    return *this;
}

TScriptClass& TScriptClass::AddMethod(const std::string& declaration, TScriptMethodCallback call) {
    methods_.push_back({resolver_.ResolveDeclaration(declaration), std::move(call)});
    return *this;
}

TScriptClass& TScriptClass::SetConstructor(const std::string& declaration, TScriptConstructor create) {
    constructor_ = std::make_unique<Method>();
    constructor_->signature = resolver_.ResolveDeclaration(declaration);
    // The result is forced to this class's type, whatever the declaration text gave as result.
    constructor_->signature.result = &type_;
    create_ = std::move(create);
    return *this;
}

const TScriptClass::Property* TScriptClass::FindProperty(std::string_view name) const {
    for (const TScriptClass* c = this; c; c = c->parent_)
        for (const auto& p : c->properties_)
            if (SameTextAscii(p.name, name)) return &p;
    return nullptr;
}

const TScriptClass::Method* TScriptClass::FindMethod(std::string_view name) const {
    for (const TScriptClass* c = this; c; c = c->parent_)
        for (const auto& m : c->methods_)
            if (SameTextAscii(m.signature.name, name)) return &m;
    return nullptr;
}

// The default is stored by name and searched from the class that declared it, so it finds that
// class's property (or an ancestor's), not a same-named one on a descendant.
const TScriptClass::Property* TScriptClass::DefaultProperty() const {
    for (const TScriptClass* c = this; c; c = c->parent_)
        if (!c->defaultProperty_.empty()) return c->FindProperty(c->defaultProperty_);
    return nullptr;
}

const TScriptClass::Method* TScriptClass::Constructor() const {
    // Constructor and ConstructorCallback stop at the same nearest class that has a constructor,
    // so the signature and the callback they return belong together.
    for (const TScriptClass* c = this; c; c = c->parent_)
        if (c->constructor_) return c->constructor_.get();
    return nullptr;
}

const TScriptConstructor* TScriptClass::ConstructorCallback() const {
    for (const TScriptClass* c = this; c; c = c->parent_)
        if (c->constructor_) return &c->create_;
    return nullptr;
}

// Names come in order from this class upwards; a name on both a class and its parent appears
// twice.
std::vector<std::string> TScriptClass::MemberNames() const {
    std::vector<std::string> names;
    for (const TScriptClass* c = this; c; c = c->parent_) {
        for (const auto& p : c->properties_) names.push_back(p.name);
        for (const auto& m : c->methods_) names.push_back(m.signature.name);
    }
    return names;
}

}  // namespace zr

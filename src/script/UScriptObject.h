// TScriptObject: the base of every object a script can hold (the built-in lists and the host's classes).
// Objects are counted references; Free releases what an object holds at once, the shell goes with the
// last reference, and the engine breaks the remaining cycles when it is reset.
#pragma once

#include <cstdint>
#include <utility>

namespace zr {

class TScriptClass;

class TScriptObject {
public:
    TScriptObject() = default;
    virtual ~TScriptObject() = default;
    TScriptObject(const TScriptObject&) = delete;
    TScriptObject& operator=(const TScriptObject&) = delete;

    void AddRef() { ++refs_; }
    void ReleaseRef() { if (--refs_ == 0) delete this; }
    int32_t RefCount() const { return refs_; }

    // The class the script sees; set by the engine when the object is created or registered.
    TScriptClass* ScriptClass() const { return class_; }
    void SetScriptClass(TScriptClass* scriptClass) { class_ = scriptClass; }

    // Free from the script: releases the content once; later member access is a run-time error.
    void Free();
    bool IsFreed() const { return freed_; }

protected:
    // Drops what the object holds (items, other objects); called once, by Free or when the engine resets.
    virtual void OnFree() {}

private:
    int32_t refs_ = 0;
    bool freed_ = false;
    TScriptClass* class_ = nullptr;
};

// An owning reference to a script object.
template <class T>
class TScriptPtr {
public:
    TScriptPtr() = default;
    TScriptPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }  // NOLINT: implicit on purpose, like a raw pointer
    TScriptPtr(const TScriptPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    TScriptPtr(TScriptPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    TScriptPtr(const TScriptPtr<U>& o) : TScriptPtr(o.Get()) {}  // NOLINT
    ~TScriptPtr() { if (p_) p_->ReleaseRef(); }
    TScriptPtr& operator=(TScriptPtr o) { std::swap(p_, o.p_); return *this; }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

using TScriptObjectPtr = TScriptPtr<TScriptObject>;

}  // namespace zr

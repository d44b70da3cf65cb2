#pragma once
// Weak references to scene objects and behaviours.
//
// Every tracked thing takes a slot in one table; a handle is (slot, generation). Destroying the
// target bumps the slot's generation at once, so every handle to it reads as empty from that
// moment, while the memory itself is reclaimed later at a safe point. The alternative, shared
// ownership with weak_ptr, would let a stray strong reference keep a destroyed level alive and
// would allocate a control block per object; a stale handle here costs one compare.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace zq {

struct HandleId {
    uint32_t index = 0;  // 0 is never issued: a default handle is empty
    uint32_t generation = 0;
    constexpr bool operator==(const HandleId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class HandleTable {
public:
    static HandleTable& Get();

    HandleId Acquire(void* target);
    void Release(HandleId id);
    void* Resolve(HandleId id) const {
        if (id.index == 0 || id.index >= m_Slots.size()) return nullptr;
        const Slot& s = m_Slots[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }
    size_t LiveCount() const { return m_Live; }

private:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    std::vector<Slot> m_Slots{Slot{}};  // slot 0 reserved
    uint32_t m_FreeHead = 0;
    size_t m_Live = 0;
};

// Base of everything a handle may point at.
class Tracked {
public:
    Tracked() : m_Handle(HandleTable::Get().Acquire(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { ReleaseHandle(); }

    HandleId Handle() const { return m_Handle; }
    bool IsAlive() const { return static_cast<bool>(m_Handle); }

protected:
    // Makes every handle to this read as empty; called when the target leaves play.
    void ReleaseHandle() {
        if (m_Handle) HandleTable::Get().Release(m_Handle);
        m_Handle = {};
    }

private:
    HandleId m_Handle;
};

// Stops the program at an empty reference that was about to be used, naming where it was read:
// the object, behaviour and field when a namer is set (the scene layer sets one), and says so on
// standard error and in the log. Reading through an empty reference is never allowed to be the
// null pointer a later line crashes on, far from the field a template left out.
[[noreturn]] void StopAtEmptyReference(const void* where);
// Names the field of a live behaviour that holds the reference at `where` ("" when none does).
using EmptyReferenceNamer = std::string (*)(const void* where);
void SetEmptyReferenceNamer(EmptyReferenceNamer namer);

// A typed weak reference. Reads as empty once its target is destroyed. `->` and `*` on an empty
// one stop the program naming the field (see StopAtEmptyReference); test with `if (ref)` where
// a reference may be empty.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Id(target ? static_cast<const Tracked*>(target)->Handle() : HandleId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        void* p = HandleTable::Get().Resolve(m_Id);
        return p ? static_cast<T*>(static_cast<Tracked*>(p)) : nullptr;
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_Id == o.m_Id; }
    HandleId Id() const { return m_Id; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) [[unlikely]]
            StopAtEmptyReference(this);
        return p;
    }
    HandleId m_Id;
};

}  // namespace zq

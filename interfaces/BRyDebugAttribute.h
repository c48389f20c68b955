#pragma once

#include "IRyCRT.h"
#include "IRyDebugAttributeObserver.h"

#include <cstdint>

// Type tags of debug attributes as a host reads them.
enum RyDebugAttributeType {
    RY_DEBUG_ATTRIBUTE_STRING = 1,
    RY_DEBUG_ATTRIBUTE_INT32 = 3,
    RY_DEBUG_ATTRIBUTE_FLOAT = 5
};

// A named value published on a debug node. The attribute announces itself to
// its owner when built and withdraws when destroyed, so the owner node must
// outlive it. The owner's observers hear changed three times while an
// attribute is built (added, named, valued) and once per new value.
class BRyDebugAttribute {
public:
    enum { NAME_SIZE = 32 };

    virtual ~BRyDebugAttribute() { detach(); }

    BRyDebugAttribute(const BRyDebugAttribute&) = delete;
    BRyDebugAttribute& operator=(const BRyDebugAttribute&) = delete;

    int type() const { return m_type; }
    const char* name() const { return m_name; }
    IRyDebugAttributeObserver* owner() const { return m_owner; }

protected:
    BRyDebugAttribute(int type, IRyDebugAttributeObserver* owner)
        : m_type(type), m_owner(owner)
    {
        m_name[0] = '\0';
        if (m_owner != nullptr) {
            m_owner->attributeAdded(this);
        }
    }

    void setName(IRyCRT* crt, const char* name)
    {
        crt->copyString(m_name, name != nullptr ? name : "", NAME_SIZE);
        notifyOwner();
    }

    void notifyOwner()
    {
        if (m_owner != nullptr) {
            m_owner->changed();
        }
    }

    // Concrete attributes withdraw in their own destructor, while their value
    // is still there for an observer that looks at the node.
    void detach()
    {
        if (m_owner != nullptr) {
            IRyDebugAttributeObserver* owner = m_owner;
            m_owner = nullptr;
            owner->attributeRemoved(this);
        }
    }

private:
    std::int32_t m_type;
    IRyDebugAttributeObserver* m_owner;
    char m_name[NAME_SIZE];
};

// A text value of at most 255 characters; longer texts are cut.
class CRyDebugAttributeStringReadOnly : public BRyDebugAttribute {
public:
    enum { VALUE_SIZE = 256 };

    CRyDebugAttributeStringReadOnly(IRyCRT* crt, IRyDebugAttributeObserver* owner, const char* name, const char* value)
        : BRyDebugAttribute(RY_DEBUG_ATTRIBUTE_STRING, owner)
    {
        m_value[0] = '\0';
        setName(crt, name);
        setValue(crt, value);
    }

    ~CRyDebugAttributeStringReadOnly() override { detach(); }

    void setValue(IRyCRT* crt, const char* value)
    {
        crt->copyString(m_value, value != nullptr ? value : "", VALUE_SIZE);
        notifyOwner();
    }

    const char* value() const { return m_value; }

private:
    char m_value[VALUE_SIZE];
};

class CRyDebugAttributeInt32ReadOnly : public BRyDebugAttribute {
public:
    CRyDebugAttributeInt32ReadOnly(IRyCRT* crt, IRyDebugAttributeObserver* owner, const char* name, std::int32_t value)
        : BRyDebugAttribute(RY_DEBUG_ATTRIBUTE_INT32, owner), m_value(0)
    {
        setName(crt, name);
        setValue(value);
    }

    ~CRyDebugAttributeInt32ReadOnly() override { detach(); }

    void setValue(std::int32_t value)
    {
        m_value = value;
        notifyOwner();
    }

    std::int32_t value() const { return m_value; }

private:
    std::int32_t m_value;
};

class CRyDebugAttributeFloatReadOnly : public BRyDebugAttribute {
public:
    CRyDebugAttributeFloatReadOnly(IRyCRT* crt, IRyDebugAttributeObserver* owner, const char* name, float value)
        : BRyDebugAttribute(RY_DEBUG_ATTRIBUTE_FLOAT, owner), m_value(0.0f)
    {
        setName(crt, name);
        setValue(value);
    }

    ~CRyDebugAttributeFloatReadOnly() override { detach(); }

    void setValue(float value)
    {
        m_value = value;
        notifyOwner();
    }

    float value() const { return m_value; }

private:
    float m_value;
};

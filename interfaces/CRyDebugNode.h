#pragma once

#include "BRyDebugAttribute.h"
#include "CRyAutoVector.h"
#include "CRyString.h"
#include "IRyCRT.h"
#include "IRyDebugAttributeObserver.h"
#include "IRyDebugObserver.h"

// A node of the debug tree the library publishes to the host. The node keeps
// pointers only: it neither owns nor destroys its children, attributes or
// observers. A node must be detached from its parent before it is destroyed,
// and it must outlive its attributes.
//
// The host attaches its observers with addObserver and reads the node through
// the accessors below; everything here is inline so that a host reads the
// tree without linking the library.
class CRyDebugNode : public IRyDebugAttributeObserver {
public:
    // A node named after text.
    CRyDebugNode(IRyCRT* crt, const char* text, const char* file, int line)
        : m_name(crt, text, file, line), m_children(crt), m_attributes(crt), m_observers(crt)
    {
    }

    // A node without a name yet; see setName.
    explicit CRyDebugNode(IRyCRT* crt)
        : m_name(crt), m_children(crt), m_attributes(crt), m_observers(crt)
    {
    }

    // A node named by a copy of name.
    CRyDebugNode(IRyCRT* crt, const CRyString& name)
        : m_name(crt), m_children(crt), m_attributes(crt), m_observers(crt)
    {
        setName(name.host());
    }

    ~CRyDebugNode() override
    {
        forEachObserver([this](IRyDebugObserver* observer) { observer->destroyed(this); });
    }

    CRyDebugNode(const CRyDebugNode&) = delete;
    CRyDebugNode& operator=(const CRyDebugNode&) = delete;

    // False when the host refused one of the node's string or vectors; such
    // a node is destroyed again by whoever built it.
    bool isValid() const
    {
        return m_name.isValid() && m_children.isValid() && m_attributes.isValid() && m_observers.isValid();
    }

    void setName(const IRyCRTString* name)
    {
        if (m_name.host() != nullptr && name != nullptr) {
            m_name.host()->assign(name);
        }
    }

    // Names the node text, word (may be null) and number, as the object heads
    // name theirs ("Layer Point 12"). The text is put together in a host
    // string of its own; when the host refuses it the node keeps its name.
    void composeName(IRyCRT* crt, const char* text, const char* word, int number)
    {
        IRyCRTString* composed = crt != nullptr ? crt->createEmptyString() : nullptr;
        if (composed == nullptr) {
            return;
        }
        composed->set(text, -1, __FILE__, __LINE__);
        if (word != nullptr) {
            composed->append(word, -1, __FILE__, __LINE__);
        }
        composed->appendInt(number);
        setName(composed);
        composed->release();
    }

    void attributeAdded(BRyDebugAttribute* attribute) override
    {
        m_attributes.add(attribute, __FILE__, __LINE__);
        changed();
    }

    void attributeRemoved(BRyDebugAttribute* attribute) override
    {
        m_attributes.remove(attribute);
        changed();
    }

    void changed() override
    {
        forEachObserver([this](IRyDebugObserver* observer) { observer->changed(this); });
    }

    void addChild(CRyDebugNode* child)
    {
        m_children.add(child, __FILE__, __LINE__);
        forEachObserver([this, child](IRyDebugObserver* observer) { observer->childAdded(this, child); });
    }

    void removeChild(CRyDebugNode* child)
    {
        m_children.remove(child);
        forEachObserver([this, child](IRyDebugObserver* observer) { observer->childRemoved(this, child); });
    }

    // Observers are called in the order they were attached.
    void addObserver(IRyDebugObserver* observer, const char* file, int line)
    {
        m_observers.add(observer, file, line);
    }

    void removeObserver(IRyDebugObserver* observer) { m_observers.remove(observer); }

    const CRyString& name() const { return m_name; }
    void copyName(int maximum, char* buffer) const { m_name.copyTo(maximum, buffer); }

    int childCount() const { return m_children.size(); }
    CRyDebugNode* child(int index) const
    {
        CRyDebugNode* const* element = m_children.at(index);
        return element != nullptr ? *element : nullptr;
    }

    int attributeCount() const { return m_attributes.size(); }
    BRyDebugAttribute* attribute(int index) const
    {
        BRyDebugAttribute* const* element = m_attributes.at(index);
        return element != nullptr ? *element : nullptr;
    }

    int observerCount() const { return m_observers.size(); }

private:
    // The size is read on every step: an observer may detach itself while it
    // is being told.
    template <class Call>
    void forEachObserver(Call call)
    {
        for (int index = 0; index < m_observers.size(); ++index) {
            IRyDebugObserver* const* observer = m_observers.at(index);
            if (observer != nullptr && *observer != nullptr) {
                call(*observer);
            }
        }
    }

    CRyString m_name;
    CRyAutoVector<CRyDebugNode*> m_children;
    CRyAutoVector<BRyDebugAttribute*> m_attributes;
    CRyAutoVector<IRyDebugObserver*> m_observers;
};

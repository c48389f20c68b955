#pragma once

#include <cstdint>

// Notice types.
enum RyNotifyReasonType {
    RY_NOTIFY_INVALIDATE_VOLUME = 1,
    RY_NOTIFY_INVALIDATE_WINDOW = 2,
    RY_NOTIFY_INVALIDATE_LAYER = 3,
    RY_NOTIFY_INVALIDATE_AREA = 4
};

// The base of every invalidation notice. A notice lives on the sender's stack
// for one notification; receivers must not keep the pointer. The interface
// of each type (IRyNotifyReasonInvalidate...) adds its get and text
// operations and the cast that checks the type.
class BRyNotifyReason {
public:
    virtual ~BRyNotifyReason() {}

    int type() const { return m_type; }

protected:
    explicit BRyNotifyReason(int type) : m_type(type) {}
    BRyNotifyReason(const BRyNotifyReason&) = default;
    BRyNotifyReason& operator=(const BRyNotifyReason&) = default;

private:
    std::int32_t m_type;
};

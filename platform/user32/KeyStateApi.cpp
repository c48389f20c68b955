#include "platform/core/ApiCall.h"
#include "platform/user32/InputDevices.h"
#include "platform/user32/MessageQueue.h"

using namespace qvet::platform;

extern "C" {

SHORT WINAPI GetKeyState(int nVirtKey)
{
    ApiCall call("GetKeyState", hex(nVirtKey));
    return call.result(MessageQueue::current()->keyState().query(nVirtKey));
}

SHORT WINAPI GetAsyncKeyState(int vKey)
{
    ApiCall call("GetAsyncKeyState", hex(vKey));
    // Only the "down" bit: the "pressed since the last call" bit is not kept.
    const SHORT state = InputDevices::instance().keyState(vKey);
    return call.result(static_cast<SHORT>(state & static_cast<SHORT>(0x8000)));
}

}

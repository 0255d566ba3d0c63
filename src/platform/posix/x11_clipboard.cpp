/*
 * Serves one request from another program to read the selection. The answer has two parts in a
 * fixed order: the data goes into a property on the requestor's window, then a SelectionNotify
 * event tells the requestor to read it. The event is sent for refusals too, because a requestor
 * left without one would wait.
 */
#include "platform/posix/x11_clipboard.h"

#include <X11/Xatom.h>

namespace orvane {

void answerSelectionRequest(Display* display, const XSelectionRequestEvent& request, const std::string& text)
{
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom textAtom = XInternAtom(display, "TEXT", False);
    const Atom plainUtf8 = XInternAtom(display, "text/plain;charset=utf-8", False);
    const Atom plain = XInternAtom(display, "text/plain", False);
    // Format 32 properties are passed to Xlib as C longs, the size of an Atom, so this array goes
    // out as it stands.
    const Atom offered[] = {targets, utf8, XA_STRING, textAtom, plainUtf8, plain};
    // Clients older than ICCCM 2 leave the property out: the target names it.
    const Atom property = request.property != None ? request.property : request.target;

    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None; // refused, unless answered below

    // Request sizes are in units of four bytes, and the extended one is 0 without big requests. A
    // limit of 65535 units gives 65535 * 4 - 256 = 261884 bytes, the 256 leaving room for the
    // request's header.
    const long maxBytes = (XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display)
                                                                 : XMaxRequestSize(display)) * 4 - 256;
    if (request.target == targets) {
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), int(sizeof offered / sizeof offered[0]));
        reply.property = property;
    } else if ((request.target == utf8 || request.target == XA_STRING || request.target == textAtom
                || request.target == plainUtf8 || request.target == plain)
               && static_cast<long>(text.size()) <= maxBytes) {
        // TEXT lets the owner choose the encoding, so the property names the real one.
        const Atom type = request.target == textAtom ? utf8 : request.target;
        XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

} // namespace orvane

// SPDX-License-Identifier: GPL-3.0-or-later
// How long a window's user-interface thread is kept from its events, seen from outside: the
// probe sends the window the window manager's ping (_NET_WM_PING) every 5 ms and times each
// answer, which the toolkit gives on its user-interface thread. It stops a little after a new
// file appears in a folder (a save made whole), or after a time limit, and prints the longest
// answer and when the file appeared, in milliseconds from the start, and the number of pings.
//   ui_stall_probe WINDOW_ID FOLDER [LIMIT_SECONDS]

#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int EntriesIn(const char* folder) {
    DIR* listing = ::opendir(folder);
    if (!listing) return -1;
    int count = 0;
    while (::readdir(listing))
        ++count;
    ::closedir(listing);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WINDOW_ID FOLDER [LIMIT_SECONDS]\n", argv[0]);
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const char* folder = argv[2];
    const int entriesBefore = EntriesIn(folder);
    if (entriesBefore < 0) {
        std::fprintf(stderr, "no folder %s\n", folder);
        return 2;
    }
    const double limitMs = 1000.0 * (argc > 3 ? std::atof(argv[3]) : 60.0);

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    // The toolkit sends its answer to the root window for those who watch its structure.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);

    const Clock::time_point start = Clock::now();
    double longest = 0, appeared = -1;
    unsigned pings = 0;
    for (std::uint32_t serial = 1;; ++serial) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = serial;
        message.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        const Clock::time_point sent = Clock::now();
        bool answered = false;
        while (!answered && MsSince(start) < limitMs) {
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&descriptor, 1, 100);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
                    answered = answered ||
                               (answer->data.data32[0] == ping && answer->data.data32[1] == serial);
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection)) return 1;
        }
        if (!answered) break; // the time is up
        ++pings;
        const double took = MsSince(sent);
        if (took > longest) longest = took;
        if (appeared < 0 && EntriesIn(folder) > entriesBefore) appeared = MsSince(start);
        if (appeared >= 0 && MsSince(start) > appeared + 500) break;
        if (MsSince(start) > limitMs) break;
        // Pings closer together load the X server enough to slow what they measure.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    xcb_disconnect(connection);
    if (appeared < 0) {
        std::fprintf(stderr, "no file appeared in %s within the limit\n", folder);
        return 1;
    }
    std::printf("%.1f %.0f %u\n", longest, appeared, pings);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A keyboard and a pointer for the Wayland desktop suite: one connection to the compositor for a
// whole scenario, through its virtual keyboard and virtual pointer protocols. It reads commands
// from stdin, one a line, and answers each with "ok" (or "error: ...") once the compositor has
// taken every request the command sent:
//   key COMBO...       xdotool-style combinations, 120 ms apart: ctrl+o shift+1 F10 agrave
//   keydown NAME       keyup NAME            hold and release one key
//   type TEXT          the text, one character after the other
//   layout NAME        a new key map for that layout (us, fr, ...)
//   remap CODE KEYSYM  the key at that X key code (evdev code + 8) types KEYSYM only
//   move X Y           the pointer to that pixel of the output
//   click BUTTON       1 left, 2 middle, 3 right
//   sleep MS
// Keys are found by what they type in the current key map, over every key and level; the
// modifier keys of the level are pressed with them, as a person would.
//   e2e_virtual_input [LAYOUT]

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns lines of text from stdin into virtual key and pointer events on one Wayland connection and
// writes one reply line for each line read. main first collects the compositor's globals, then has
// Keyboard upload a key map, because every key lookup needs one, and only then passes lines to
// Run. Keyboard keeps an xkb state in step with the keys it sends, so the modifiers it reports
// after a key are those its own key map yields. Pointer measures positions against the output size
// that the output listener stored in Globals. A failing command throws, and the loop in main
// prints the message and goes on with the next line.
constexpr int KeyDelayMs = 120;
constexpr int TypeDelayMs = 20;

// Filled during the first two round trips in main: the registry listener sets the pointers, the
// output listener the size. A pointer still null after the first round trip means that the
// compositor did not announce that global.
struct Globals {
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    int outputWidth = 0, outputHeight = 0; // in pixels, from the output's current mode
};

// Called once for each global the compositor announces. With several seats or outputs the first of
// each is kept, so the size that Move works with is that of the first output announced.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    const std::string iface = interface;
    if (iface == wl_seat_interface.name && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (iface == wl_output_interface.name && !g->output)
        g->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    else if (iface == zwp_virtual_keyboard_manager_v1_interface.name)
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (iface == zwlr_virtual_pointer_manager_v1_interface.name)
        g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

// Must exist although it does nothing: libwayland aborts the program when an event arrives whose
// listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnSeatCapabilities(void*, wl_seat*, uint32_t) {}

// The seat is bound at version 1 and its name event came with version 2, so the null entry is
// never called.
const wl_seat_listener SeatListener = {OnSeatCapabilities, nullptr};

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {}

// An output may announce several modes; only the one flagged as current counts. A later mode
// change arrives here too, during some round trip, and the next Move then uses the new size.
void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* g = static_cast<Globals*>(data);
    g->outputWidth = width;
    g->outputHeight = height;
}

void OnOutputDone(void*, wl_output*) {}

// The done and scale events do arrive at version 2, so both need a function even though the
// pointer has no use for them.
void OnOutputScale(void*, wl_output*, int32_t) {}

// Bound at version 2 at most: the name and description events never come.
const wl_output_listener OutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                           OnOutputScale, nullptr, nullptr};

// A time stamp for input events, from a clock that never runs backwards. The protocols carry 32
// bits, so the value wraps to 0 after about 49.7 days; only differences between stamps mean
// anything.
uint32_t NowMs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Blocks the only thread, so no Wayland event is handled meanwhile. Zero or a negative number
// returns at once.
void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The key map the compositor has from us and our own xkb state of it, which says what the
// modifiers are after each key and which key types what.
class Keyboard {
public:
    // Leaves the key map and the state null: SetLayout has to succeed once before any key can be
    // looked up or sent.
    Keyboard(wl_display* display, const Globals& g) : display_(display) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context_) throw std::runtime_error("no xkb context");
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
    }

    // The state and the key map are still null when the first layout failed to compile, hence the
    // two tests. The virtual keyboard is destroyed through the connection, so this must run before
    // main disconnects.
    ~Keyboard() {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }

    // Starts from a newly compiled map, so earlier remaps are gone afterwards. A layout that does
    // not compile gives null, which Upload refuses before it touches the map in use.
    void SetLayout(const std::string& layout) {
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
        Upload(xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }

    // The key at the code types the keysym at every level, and nothing else.
    void Remap(xkb_keycode_t code, const std::string& keysym) {
        // Checked first because the name is pasted into the key map text below, where a wrong one
        // would surface only as a map that does not compile.
        if (xkb_keysym_from_name(keysym.c_str(), XKB_KEYSYM_NO_FLAGS) == XKB_KEY_NoSymbol)
            throw std::runtime_error("unknown keysym " + keysym);
        const char* keyName = xkb_keymap_key_get_name(keymap_, code);
        if (!keyName) throw std::runtime_error("no key at code " + std::to_string(code));
        // A compiled xkb key map cannot be edited, so the change is made in its text form and the
        // whole map compiled again. The text is that of the current map, so successive remaps add
        // up.
        std::string text = KeymapText();
        const std::string head = "key <" + std::string(keyName) + ">";
        // Key names also occur in earlier sections, where they are tied to their codes. Only the
        // symbols section says what a key types, so the search starts there.
        const size_t symbols = text.find("xkb_symbols");
        const size_t start = text.find(head + " ", symbols);
        // A statement may run over several lines; it ends at the first closing brace followed by a
        // semicolon. A start that was not found is passed on as the end, so the one test below
        // covers both.
        const size_t end = start == std::string::npos ? start : text.find("};", start);
        if (end == std::string::npos) throw std::runtime_error("key " + head + " not in key map");
        // The 2 takes in the closing brace and its semicolon. For code 38, named AC01 in the evdev
        // rules, and the keysym F10, the new statement is key <AC01> { [ F10 ] }; with a single
        // level, so Shift no longer changes what the key types.
        text.replace(start, end + 2 - start, head + " { [ " + keysym + " ] };");
        Upload(xkb_keymap_new_from_string(context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                          XKB_KEYMAP_COMPILE_NO_FLAGS));
    }

    // An xdotool-style combination: modifier names and keysyms joined by '+', the last one
    // pressed and released while the others are held.
    void Combo(const std::string& combo) {
        // For ctrl+shift+o the parts are ctrl, shift and o: Control_L and Shift_L go down in that
        // order, o is tapped, then Shift_L and Control_L come up.
        std::vector<std::string> parts;
        std::stringstream in(combo);
        // Since '+' separates the parts, the plus key has to be written by its keysym name, plus.
        // An empty part names no keysym and ends in an error.
        for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
        if (parts.empty()) throw std::runtime_error("empty key");
        std::vector<xkb_keycode_t> held;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            // Only the key itself is held; modifiers that Find lists for its level are not pressed
            // with it.
            const Key k = Find(KeysymNamed(ModifierKeysym(parts[i])));
            Press(k.code);
            held.push_back(k.code);
        }
        // Tap adds the modifiers of the keysym's level. On a us layout ctrl+A therefore presses
        // Shift as well, while shift+1 looks up the plain 1 and lets the held Shift turn it into
        // an exclamation mark.
        Tap(Find(KeysymNamed(parts.back())));
        for (auto it = held.rbegin(); it != held.rend(); ++it) Release(*it);
    }

    // Goes from code point to keysym to key: 0x41 is the keysym A, which on a us layout is key 38
    // with Shift. A character that the current map cannot type throws in Find.
    void Type(uint32_t codePoint) {
        const xkb_keysym_t sym = xkb_utf32_to_keysym(codePoint);
        if (sym == XKB_KEY_NoSymbol) throw std::runtime_error("no keysym for a character");
        Tap(Find(sym));
    }

    // The key stays down across commands until keyup names it. Both directions look the name up
    // afresh, so they meet the same key as long as the key map is unchanged in between.
    void Hold(const std::string& name, bool down) {
        const Key k = Find(KeysymNamed(name));
        if (down)
            Press(k.code);
        else
            Release(k.code);
    }

private:
    // One way to type a keysym. The modifiers are in the order to press them, and the list is
    // empty for a level that needs none.
    struct Key {
        xkb_keycode_t code;
        std::vector<xkb_keycode_t> modifiers; // held for the level that types the keysym
    };

    // The short names are not keysym names themselves. Anything else passes unchanged, so a
    // combination can also hold a key by its keysym name, such as ISO_Level3_Shift.
    static std::string ModifierKeysym(const std::string& name) {
        if (name == "ctrl") return "Control_L";
        if (name == "shift") return "Shift_L";
        if (name == "alt") return "Alt_L";
        if (name == "super") return "Super_L";
        return name;
    }

    // The exact spelling is tried first because case matters: a and A are different keysyms.
    // Ignoring case is only the second try, which lets return find Return.
    static xkb_keysym_t KeysymNamed(const std::string& name) {
        xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (sym == XKB_KEY_NoSymbol)
            sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        if (sym == XKB_KEY_NoSymbol) throw std::runtime_error("unknown key " + name);
        return sym;
    }

    // xkb hands over a string from malloc that the caller must free, so it is copied into a
    // std::string first.
    std::string KeymapText() const {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        if (!text) throw std::runtime_error("key map not writable");
        std::string copy = text;
        free(text);
        return copy;
    }

    // Takes over the caller's reference to the key map and makes it the current one, here and in
    // the compositor. Null is refused before anything changes, so a failed compile leaves the old
    // map in use.
    void Upload(xkb_keymap* keymap) {
        if (!keymap) throw std::runtime_error("key map not compiled");
        for (xkb_keycode_t code : down_) Release(code);
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        keymap_ = keymap;
        // A new state has no modifier down, latched or locked, and belongs to this key map alone;
        // key codes and levels must not be mixed between maps.
        state_ = xkb_state_new(keymap_);
        const std::string text = KeymapText();
        // The protocol passes a key map as a file descriptor and a size, so the text goes into an
        // anonymous file in memory.
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        // The size counts the terminating zero byte, because this format is a zero-terminated
        // string.
        if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != ssize_t(text.size() + 1))
            throw std::runtime_error("key map not written to memory");
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       uint32_t(text.size() + 1));
        wl_display_roundtrip(display_);
        // libwayland queued its own duplicate of the descriptor, so closing ours takes nothing
        // from the compositor.
        close(fd);
        // Tells the compositor the modifiers of the new state, so none of the old map's linger
        // there.
        SendModifiers();
    }

    // The modifier key that sets the modifier bit alone, found by pressing each key in a state
    // of its own.
    std::optional<xkb_keycode_t> ModifierKeyFor(xkb_mod_mask_t bit) const {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_);
             code <= xkb_keymap_max_keycode(keymap_); ++code) {
            // A fresh state for each key keeps held or locked modifiers out of the result and
            // leaves the real state alone.
            xkb_state* trial = xkb_state_new(keymap_);
            xkb_state_update_key(trial, code, XKB_KEY_DOWN);
            const xkb_mod_mask_t mods = xkb_state_serialize_mods(trial, XKB_STATE_MODS_EFFECTIVE);
            xkb_state_unref(trial);
            // Equality, not a bit test: a key that sets a second modifier as well would select
            // another level. The Shift bit is 1 and leads to key 50, the left Shift, on a usual
            // evdev map.
            if (mods == bit) return code;
        }
        return std::nullopt;
    }

    // The first key, lowest code first, that types the keysym at some level of the current
    // layout, with the modifier keys whose bits select that level.
    Key Find(xkb_keysym_t sym) const {
        // Only the active layout is searched; a keysym found in another layout of the same map
        // does not count.
        const xkb_layout_index_t layout =
            xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE);
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_);
             code <= xkb_keymap_max_keycode(keymap_); ++code) {
            // Codes without a key have 0 levels, so gaps in the code range are passed over.
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, code, layout);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count =
                    xkb_keymap_key_get_syms_by_level(keymap_, code, layout, level, &syms);
                // Levels with no keysym are skipped, and so are those with several, which would
                // type more than was asked for.
                if (count != 1 || syms[0] != sym) continue;
                xkb_mod_mask_t masks[8];
                // A level can be reached through alternative modifier masks; an upper-case letter,
                // for example, by Shift or by Caps Lock. At most 8 are looked at.
                const size_t maskCount =
                    xkb_keymap_key_get_mods_for_level(keymap_, code, layout, level, masks, 8);
                // The first mask whose bits all have a key wins. If none does, the search goes on
                // with the next level or key, since another may type the same keysym.
                for (size_t m = 0; m < maskCount; ++m)
                    if (auto modifiers = ModifierKeys(masks[m])) return {code, *modifiers};
            }
        }
        char name[64];
        xkb_keysym_get_name(sym, name, sizeof name);
        throw std::runtime_error(std::string("no key types ") + name);
    }

    // Mask 0 gives an empty list, meaning no modifier is needed, while nullopt means that the mask
    // cannot be pressed. Mask 0x81 has bits 0 and 7, so it yields two keys, that of bit 0 first.
    std::optional<std::vector<xkb_keycode_t>> ModifierKeys(xkb_mod_mask_t mask) const {
        std::vector<xkb_keycode_t> keys;
        for (xkb_mod_index_t i = 0; i < 32; ++i) {
            if (!(mask & (1u << i))) continue;
            const auto key = ModifierKeyFor(1u << i);
            if (!key) return std::nullopt;
            keys.push_back(*key);
        }
        return keys;
    }

    // A locking modifier (Num Lock) stays on after its key is up: a second tap ends it.
    void Tap(const Key& k) {
        std::vector<xkb_keycode_t> locked;
        for (xkb_keycode_t m : k.modifiers) {
            // Comparing the locked modifiers around the press tells a lock from an ordinary
            // modifier such as Shift, which changes only the depressed ones.
            const xkb_mod_mask_t before = xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED);
            Press(m);
            if (xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED) != before)
                locked.push_back(m);
        }
        Press(k.code);
        Release(k.code);
        for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it) Release(*it);
        for (xkb_keycode_t m : locked) {
            Press(m);
            Release(m);
        }
    }

    void Press(xkb_keycode_t code) { Send(code, true); }

    void Release(xkb_keycode_t code) { Send(code, false); }

    // Every press and release goes through here, which keeps down_, the compositor and our state
    // in step. The modifiers go last, since they are the result of the key just sent.
    void Send(xkb_keycode_t code, bool down) {
        if (down)
            down_.push_back(code);
        else
            std::erase(down_, code);
        // xkb codes are evdev codes plus 8 and the protocol wants evdev codes: 38 is sent as 30,
        // the A key.
        zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), code - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        SendModifiers();
    }

    // Sends complete masks, not changes, so repeating them does no harm.
    void SendModifiers() {
        zwp_virtual_keyboard_v1_modifiers(
            keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    // Borrowed: main disconnects it after this object is gone.
    wl_display* display_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    // Always made from keymap_; Upload replaces the two together.
    xkb_state* state_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    // Codes pressed and not yet released, in the order of pressing.
    std::vector<xkb_keycode_t> down_;
};

// Sends absolute motion and clicks through one virtual pointer. It keeps a reference to the
// Globals, not a copy of the size, so a mode change reaches Move; the Globals must outlive it.
class Pointer {
public:
    explicit Pointer(const Globals& g) : g_(g) {
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    }

    ~Pointer() { zwlr_virtual_pointer_v1_destroy(pointer_); }

    void Move(uint32_t x, uint32_t y) {
        if (g_.outputWidth <= 0 || g_.outputHeight <= 0)
            throw std::runtime_error("output size unknown");
        // The position is sent with the size it refers to: x = 960 of a width of 1920 is the
        // middle, whatever scale the compositor uses.
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, NowMs(), x, y, uint32_t(g_.outputWidth),
                                                uint32_t(g_.outputHeight));
        // A frame closes a group of pointer events that belong together.
        zwlr_virtual_pointer_v1_frame(pointer_);
    }

    void Click(int button) {
        static constexpr uint32_t Buttons[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
        // Guards the table index below. A click command without a readable number arrives as 0 and
        // is refused here.
        if (button < 1 || button > 3) throw std::runtime_error("no such button");
        const uint32_t code = Buttons[button - 1];
        // The press and the release get a frame each, so they count as two events, one after the
        // other.
        for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(pointer_, NowMs(), code, state);
            zwlr_virtual_pointer_v1_frame(pointer_);
        }
    }

private:
    const Globals& g_;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

// The code points of UTF-8 text, which the suite writes itself.
std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of bytes that follow. For C3 A9 that is 1: the mask is
        // 0x3F >> 1 = 0x1F, leaving 3, and (3 << 6) | 0x29 = 0xE9, the letter é.
        const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t cp = extra ? lead & (0x3Fu >> extra) : lead;
        // Stops at the end of the text, so a sequence cut short reads nothing beyond it. Whether
        // the bytes are proper continuation bytes is not checked.
        for (size_t k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Carries out one line. Errors leave as exceptions whose text becomes the reply; a blank line does
// nothing and is still answered with ok.
void Run(const std::string& line, Keyboard& keyboard, Pointer& pointer, wl_display* display) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "key") {
        for (std::string combo; in >> combo;) {
            keyboard.Combo(combo);
            // Requests wait in a client-side buffer. Without the round trip the pause could pass
            // before the keys had even been sent.
            wl_display_roundtrip(display);
            SleepMs(KeyDelayMs);
        }
    } else if (command == "keydown" || command == "keyup") {
        std::string name;
        in >> name;
        keyboard.Hold(name, command == "keydown");
    } else if (command == "type") {
        // Takes the text from the line itself, after the 5 characters of the command and one
        // space, because reading it from the stream would lose leading spaces.
        const std::string text = line.size() > 5 ? line.substr(5) : "";
        for (uint32_t cp : CodePoints(text)) {
            keyboard.Type(cp);
            wl_display_roundtrip(display);
            SleepMs(TypeDelayMs);
        }
    } else if (command == "layout") {
        std::string layout;
        in >> layout;
        keyboard.SetLayout(layout);
    } else if (command == "remap") {
        xkb_keycode_t code = 0;
        std::string keysym;
        if (!(in >> code >> keysym)) throw std::runtime_error("remap CODE KEYSYM");
        keyboard.Remap(code, keysym);
    } else if (command == "move") {
        uint32_t x = 0, y = 0;
        if (!(in >> x >> y)) throw std::runtime_error("move X Y");
        pointer.Move(x, y);
    } else if (command == "click") {
        int button = 0;
        in >> button;
        pointer.Click(button);
    } else if (command == "sleep") {
        int ms = 0;
        in >> ms;
        SleepMs(ms);
    } else if (!command.empty()) {
        throw std::runtime_error("unknown command " + command);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Null means the display named in the environment, normally by WAYLAND_DISPLAY.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_virtual_input: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &g);
    // The globals are announced during this round trip; before it the pointers in g are all null.
    wl_display_roundtrip(display);
    if (!g.seat || !g.output || !g.keyboards || !g.pointers) {
        std::fprintf(stderr, "e2e_virtual_input: the compositor lacks a seat, an output or the "
                             "virtual keyboard and pointer protocols\n");
        return 1;
    }
    wl_seat_add_listener(g.seat, &SeatListener, &g);
    // Must come before the next round trip, which brings the output's mode: events for an object
    // without a listener are dropped, and Move would find no size.
    wl_output_add_listener(g.output, &OutputListener, &g);
    wl_display_roundtrip(display);
    int status = 0;
    {
        // The inner block makes both objects send their destroy requests while the managers and
        // the connection still exist.
        Keyboard keyboard(display, g);
        Pointer pointer(g);
        try {
            // The first key map is needed by every keyboard command, so failing here ends the
            // program, whereas a later layout command that fails is only answered with an error.
            keyboard.SetLayout(argc > 1 ? argv[1] : "us");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "e2e_virtual_input: %s\n", e.what());
            return 1;
        }
        for (std::string line; std::getline(std::cin, line);) {
            try {
                Run(line, keyboard, pointer, display);
                // Returns once the compositor has handled everything sent before it, which is what
                // ok promises. A negative result means the connection is gone, for instance after
                // a protocol error, and no later command could work.
                if (wl_display_roundtrip(display) < 0) {
                    std::printf("error: connection lost\n");
                    std::fflush(stdout);
                    status = 1;
                    break;
                }
                std::printf("ok\n");
            } catch (const std::exception& e) {
                std::printf("error: %s\n", e.what());
            }
            // Output to a pipe is buffered in blocks; without the flush the caller would wait for
            // a reply that is still in here.
            std::fflush(stdout);
        }
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_manager_v1_destroy(g.pointers);
    zwp_virtual_keyboard_manager_v1_destroy(g.keyboards);
    wl_output_destroy(g.output);
    wl_seat_destroy(g.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/HeifCodedSizes.h"

#include "imagelib/PictureLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// A coded picture may exceed its stated size by the padding to whole coding blocks (HEVC codes
// in blocks of up to 64 pixels); anything larger is not padding.
constexpr std::int64_t CodingBlockSlack = 64;
// The 'meta' box holds only item descriptions; one larger than this is not a picture's.
constexpr std::uint64_t MaxMetaBytes = 16 << 20;

constexpr std::uint8_t HevcSpsType = 33;
constexpr std::uint8_t Av1SequenceHeaderType = 1;

// Big-endian fields of a box, bounds-checked: reading past the end gives zeros and marks the
// reader failed.
class BoxReader {
public:
    explicit BoxReader(ByteSpan bytes) : bytes_(bytes) {}

    std::uint64_t Get(int byteCount) {
        std::uint64_t v = 0;
        if (byteCount < 0 || Left() < std::size_t(byteCount)) {
            failed_ = true;
            pos_ = bytes_.size();
            return 0;
        }
        for (int i = 0; i < byteCount; ++i)
            v = v << 8 | bytes_[pos_++];
        return v;
    }
    ByteSpan Take(std::uint64_t count) {
        if (count > Left()) {
            failed_ = true;
            pos_ = bytes_.size();
            return {};
        }
        const ByteSpan part = bytes_.subspan(pos_, std::size_t(count));
        pos_ += std::size_t(count);
        return part;
    }
    std::size_t Left() const { return bytes_.size() - pos_; }
    bool Failed() const { return failed_; }

private:
    ByteSpan bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

struct Box {
    std::uint32_t type = 0;
    ByteSpan body;
};

constexpr std::uint32_t Tag(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// The boxes one after another in bytes; nullopt when one runs past the end.
std::optional<std::vector<Box>> ChildBoxes(ByteSpan bytes) {
    std::vector<Box> boxes;
    BoxReader in(bytes);
    while (in.Left() > 0) {
        std::uint64_t size = in.Get(4);
        const auto type = std::uint32_t(in.Get(4));
        std::uint64_t header = 8;
        if (size == 1) size = in.Get(8), header = 16;
        if (size == 0) size = in.Left() + header;
        if (in.Failed() || size < header) return std::nullopt;
        const ByteSpan body = in.Take(size - header);
        if (in.Failed()) return std::nullopt;
        boxes.push_back({type, body});
    }
    return boxes;
}

// Bits of a parameter set, most significant first; reading past the end marks it failed.
class BitReader {
public:
    explicit BitReader(ByteSpan bytes) : bytes_(bytes) {}

    std::uint64_t Bits(int count) {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= bytes_.size() * 8) {
                failed_ = true;
                return 0;
            }
            v = v << 1 | ((bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
            ++pos_;
        }
        return v;
    }
    void Skip(int count) { Bits(count); }
    // Exp-Golomb code of HEVC: leading zeros, a one, as many bits again.
    std::uint64_t UnsignedExpGolomb() {
        int zeros = 0;
        while (!failed_ && Bits(1) == 0)
            if (++zeros > 32) failed_ = true;
        return failed_ ? 0 : (std::uint64_t(1) << zeros) - 1 + Bits(zeros);
    }
    bool Failed() const { return failed_; }

private:
    ByteSpan bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

struct CodedSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The payload of a HEVC NAL unit without its emulation prevention bytes (the 3 of 00 00 03).
Bytes RawPayload(ByteSpan nal) {
    Bytes raw;
    raw.reserve(nal.size());
    int zeros = 0;
    for (std::uint8_t b : nal) {
        if (zeros >= 2 && b == 3) {
            zeros = 0;
            continue;
        }
        zeros = b == 0 ? zeros + 1 : 0;
        raw.push_back(b);
    }
    return raw;
}

// pic_width_in_luma_samples and pic_height_in_luma_samples of a sequence parameter set NAL unit.
std::optional<CodedSize> HevcSpsSize(ByteSpan nal) {
    if (nal.size() < 3 || ((nal[0] >> 1) & 0x3F) != HevcSpsType) return std::nullopt;
    const Bytes raw = RawPayload(nal.subspan(2));
    BitReader bits(raw);
    bits.Skip(4); // sps_video_parameter_set_id
    const int subLayers = int(bits.Bits(3));
    bits.Skip(1); // sps_temporal_id_nesting_flag
    // profile_tier_level: the general profile (88 bits) and level (8 bits), then the sub-layers'.
    bits.Skip(96);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = bits.Bits(1) != 0;
        levelPresent[i] = bits.Bits(1) != 0;
    }
    if (subLayers > 0) bits.Skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.Skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
    bits.UnsignedExpGolomb();                        // sps_seq_parameter_set_id
    if (bits.UnsignedExpGolomb() == 3) bits.Skip(1); // separate_colour_plane_flag for 4:4:4
    const std::uint64_t width = bits.UnsignedExpGolomb();
    const std::uint64_t height = bits.UnsignedExpGolomb();
    if (bits.Failed()) return std::nullopt;
    return CodedSize{std::int64_t(width), std::int64_t(height)};
}

// The largest frame an AV1 sequence header allows (max_frame_width/height).
std::optional<CodedSize> Av1SequenceHeaderSize(ByteSpan payload) {
    BitReader bits(payload);
    bits.Skip(3); // seq_profile
    bits.Skip(1); // still_picture
    if (bits.Bits(1)) {
        bits.Skip(5); // reduced header: seq_level_idx
    } else {
        bool decoderModel = false;
        int bufferDelayBits = 0;
        if (bits.Bits(1)) {     // timing_info_present_flag
            bits.Skip(64);      // num_units_in_display_tick, time_scale
            if (bits.Bits(1)) { // equal_picture_interval: num_ticks_per_picture_minus_1, uvlc
                int zeros = 0;
                while (!bits.Failed() && bits.Bits(1) == 0)
                    ++zeros;
                if (zeros < 32) bits.Skip(zeros);
            }
            decoderModel = bits.Bits(1) != 0;
            if (decoderModel) {
                bufferDelayBits = int(bits.Bits(5)) + 1;
                bits.Skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.Bits(1) != 0;
        const int operatingPoints = int(bits.Bits(5)) + 1;
        for (int i = 0; i < operatingPoints && !bits.Failed(); ++i) {
            bits.Skip(12);                      // operating_point_idc
            if (bits.Bits(5) > 7) bits.Skip(1); // seq_level_idx, seq_tier
            if (decoderModel && bits.Bits(1)) bits.Skip(2 * bufferDelayBits + 1);
            if (displayDelay && bits.Bits(1)) bits.Skip(4);
        }
    }
    const int widthBits = int(bits.Bits(4)) + 1;
    const int heightBits = int(bits.Bits(4)) + 1;
    const std::uint64_t width = bits.Bits(widthBits) + 1;
    const std::uint64_t height = bits.Bits(heightBits) + 1;
    if (bits.Failed()) return std::nullopt;
    return CodedSize{std::int64_t(width), std::int64_t(height)};
}

// Keeps the larger of each side.
void Widen(std::optional<CodedSize>& size, const std::optional<CodedSize>& found) {
    if (!found) return;
    if (!size) size = CodedSize{};
    size->width = std::max(size->width, found->width);
    size->height = std::max(size->height, found->height);
}

// HEVC NAL units each behind a four-byte length, as libheif hands an item's data to the decoder.
void ScanHevcData(ByteSpan data, std::optional<CodedSize>& size) {
    BoxReader in(data);
    while (in.Left() >= 4) {
        const ByteSpan nal = in.Take(in.Get(4));
        if (in.Failed()) return;
        Widen(size, HevcSpsSize(nal));
    }
}

// The NAL units of an 'hvcC' box: arrays of units of one type, each behind a two-byte length.
void ScanHevcConfiguration(ByteSpan body, std::optional<CodedSize>& size) {
    BoxReader in(body);
    in.Take(22);
    const std::uint64_t arrays = in.Get(1);
    for (std::uint64_t a = 0; a < arrays && !in.Failed(); ++a) {
        in.Get(1); // completeness and NAL unit type
        const std::uint64_t units = in.Get(2);
        for (std::uint64_t u = 0; u < units && !in.Failed(); ++u)
            Widen(size, HevcSpsSize(in.Take(in.Get(2))));
    }
}

// AV1 OBUs in the low-overhead format: a header byte, an extension byte if flagged, the size
// as LEB128 if flagged (otherwise the rest).
void ScanAv1Obus(ByteSpan data, std::optional<CodedSize>& size) {
    BoxReader in(data);
    while (in.Left() > 0) {
        const std::uint64_t header = in.Get(1);
        if (header & 0x04) in.Get(1);
        std::uint64_t length = in.Left();
        if (header & 0x02) {
            length = 0;
            for (int i = 0; i < 8; ++i) {
                const std::uint64_t b = in.Get(1);
                length |= (b & 0x7F) << (7 * i);
                if (!(b & 0x80)) break;
            }
        }
        const ByteSpan payload = in.Take(length);
        if (in.Failed()) return;
        if (((header >> 3) & 0x0F) == Av1SequenceHeaderType)
            Widen(size, Av1SequenceHeaderSize(payload));
    }
}

// Where an item's data lies: extents in the file, or in the 'idat' box.
struct ItemLocation {
    bool inIdat = false;
    bool usable = true; // false for data made from other items
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents; // offset, length (0: to the end)
};

std::map<std::uint32_t, ItemLocation> ReadLocations(ByteSpan body) {
    std::map<std::uint32_t, ItemLocation> items;
    BoxReader in(body);
    const auto version = int(in.Get(1));
    in.Get(3);
    const std::uint64_t sizes = in.Get(1), moreSizes = in.Get(1);
    const int offsetSize = int(sizes >> 4), lengthSize = int(sizes & 0x0F);
    const int baseOffsetSize = int(moreSizes >> 4);
    const int indexSize = version >= 1 ? int(moreSizes & 0x0F) : 0;
    const std::uint64_t count = in.Get(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && !in.Failed(); ++i) {
        const auto id = std::uint32_t(in.Get(version < 2 ? 2 : 4));
        ItemLocation location;
        if (version >= 1) {
            const std::uint64_t method = in.Get(2) & 0x0F;
            location.inIdat = method == 1;
            location.usable = method <= 1;
        }
        in.Get(2); // data_reference_index
        const std::uint64_t base = in.Get(baseOffsetSize);
        const std::uint64_t extents = in.Get(2);
        for (std::uint64_t e = 0; e < extents && !in.Failed(); ++e) {
            in.Get(indexSize);
            const std::uint64_t offset = in.Get(offsetSize);
            location.extents.emplace_back(base + offset, in.Get(lengthSize));
        }
        items[id] = std::move(location);
    }
    if (in.Failed()) items.clear();
    return items;
}

// For each item, the indexes (from 1) of its properties in 'ipco'.
void ReadAssociations(ByteSpan body, std::map<std::uint32_t, std::vector<std::size_t>>& items) {
    BoxReader in(body);
    const auto version = int(in.Get(1));
    const std::uint64_t flags = in.Get(3);
    const std::uint64_t count = in.Get(4);
    for (std::uint64_t i = 0; i < count && !in.Failed(); ++i) {
        const auto id = std::uint32_t(in.Get(version < 1 ? 2 : 4));
        const std::uint64_t associations = in.Get(1);
        for (std::uint64_t a = 0; a < associations && !in.Failed(); ++a)
            items[id].push_back((flags & 1) ? std::size_t(in.Get(2) & 0x7FFF)
                                            : std::size_t(in.Get(1) & 0x7F));
    }
}

// The item's data as the decoder receives it, its extents one after another; parts outside
// the file or the 'idat' box are left out. The items of a sound file share its bytes, so all
// of them together read at most the file's length (budget): overlapping extents of a hostile
// file cannot make this read the file many times over.
Bytes ItemData(ByteSpan file, ByteSpan idat, const ItemLocation& location, std::uint64_t& budget) {
    Bytes data;
    for (auto [offset, length] : location.extents) {
        const ByteSpan from = location.inIdat ? idat : file;
        const std::uint64_t available = from.size();
        if (offset >= available) continue;
        if (length == 0 || length > available - offset) length = available - offset;
        length = std::min(length, budget);
        budget -= length;
        const std::uint8_t* start = from.data() + offset;
        data.insert(data.end(), start, start + length);
    }
    return data;
}

// The 'meta' box's body, found at the top level of the file; empty when there is none.
ByteSpan FindMeta(ByteSpan file) {
    const std::uint64_t fileLength = file.size();
    std::uint64_t offset = 0;
    while (offset + 8 <= fileLength) {
        const std::uint8_t* header = file.data() + offset;
        BoxReader in(ByteSpan(header, 8));
        std::uint64_t size = in.Get(4);
        const auto type = std::uint32_t(in.Get(4));
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (offset + 16 > fileLength) break;
            size = BoxReader(ByteSpan(header + 8, 8)).Get(8);
            headerSize = 16;
        }
        if (size == 0) size = fileLength - offset;
        if (size < headerSize || size > fileLength - offset) break;
        if (type == Tag("meta")) {
            if (size - headerSize > MaxMetaBytes) break;
            return file.subspan(std::size_t(offset + headerSize), std::size_t(size - headerSize));
        }
        offset += size;
    }
    return {};
}

// What the 'meta' box says of the items: where their data lies, their types, properties and
// the items each is made from.
struct ItemDescriptions {
    std::map<std::uint32_t, ItemLocation> locations;
    std::map<std::uint32_t, std::uint32_t> types;
    std::vector<Box> properties;
    std::map<std::uint32_t, std::vector<std::size_t>> associations;
    std::map<std::uint32_t, std::vector<std::uint32_t>> derivedFrom; // 'dimg' references
    ByteSpan idat;
};

// The item types of an 'iinf' box; entries it cannot read are left out.
void ReadItemTypes(ByteSpan body, std::map<std::uint32_t, std::uint32_t>& types) {
    BoxReader in(body);
    const auto version = int(in.Get(1));
    in.Get(3);
    in.Get(version == 0 ? 2 : 4); // entry count
    const auto entries = ChildBoxes(
        body.subspan(std::min<std::size_t>(body.size(), std::size_t(version == 0 ? 6 : 8))));
    if (in.Failed() || !entries) return;
    for (const Box& entry : *entries) {
        if (entry.type != Tag("infe")) continue;
        BoxReader info(entry.body);
        const auto entryVersion = int(info.Get(1));
        info.Get(3);
        if (entryVersion < 2) continue;
        const auto id = std::uint32_t(info.Get(entryVersion == 2 ? 2 : 4));
        info.Get(2); // protection index
        const auto type = std::uint32_t(info.Get(4));
        if (!info.Failed()) types[id] = type;
    }
}

// The 'dimg' references of an 'iref' box: the items each derived item is made from.
void ReadDerivations(ByteSpan body, std::map<std::uint32_t, std::vector<std::uint32_t>>& from) {
    if (body.size() < 4) return;
    const int idBytes = body[0] == 0 ? 2 : 4;
    const auto references = ChildBoxes(body.subspan(4));
    if (!references) return;
    for (const Box& reference : *references) {
        if (reference.type != Tag("dimg")) continue;
        BoxReader in(reference.body);
        const auto id = std::uint32_t(in.Get(idBytes));
        const std::uint64_t count = in.Get(2);
        for (std::uint64_t i = 0; i < count && !in.Failed(); ++i) {
            const auto tile = std::uint32_t(in.Get(idBytes));
            if (!in.Failed()) from[id].push_back(tile);
        }
    }
}

// Nullopt when the file's 'meta' box cannot be read.
std::optional<ItemDescriptions> ReadItemDescriptions(ByteSpan file) {
    const ByteSpan meta = FindMeta(file);
    // The body of 'meta' starts with its version and flags.
    if (meta.size() < 4) return std::nullopt;
    const auto boxes = ChildBoxes(meta.subspan(4));
    if (!boxes) return std::nullopt;
    ItemDescriptions items;
    for (const Box& box : *boxes) {
        if (box.type == Tag("iloc")) items.locations = ReadLocations(box.body);
        if (box.type == Tag("idat")) items.idat = box.body;
        if (box.type == Tag("iinf")) ReadItemTypes(box.body, items.types);
        if (box.type == Tag("iref")) ReadDerivations(box.body, items.derivedFrom);
        if (box.type != Tag("iprp")) continue;
        const auto parts = ChildBoxes(box.body);
        if (!parts) return std::nullopt;
        for (const Box& part : *parts) {
            if (part.type == Tag("ipco")) {
                const auto found = ChildBoxes(part.body);
                if (!found) return std::nullopt;
                items.properties = *found;
            }
            if (part.type == Tag("ipma")) ReadAssociations(part.body, items.associations);
        }
    }
    return items;
}

// The size an item's 'ispe' property states.
std::optional<CodedSize> StatedSize(const ItemDescriptions& items, std::uint32_t id) {
    const auto found = items.associations.find(id);
    if (found == items.associations.end()) return std::nullopt;
    for (std::size_t index : found->second) {
        if (index == 0 || index > items.properties.size()) continue;
        const Box& property = items.properties[index - 1];
        if (property.type != Tag("ispe")) continue;
        BoxReader in(property.body);
        in.Get(4); // version and flags
        const auto width = std::int64_t(in.Get(4));
        const auto height = std::int64_t(in.Get(4));
        if (!in.Failed()) return CodedSize{width, height};
    }
    return std::nullopt;
}

} // namespace

bool HeifCodedSizesFit(ByteSpan file) {
    const auto items = ReadItemDescriptions(file);
    if (!items) return true;
    const auto& [locations, types, properties, associations, derivedFrom, idat] = *items;
    std::uint64_t budget = file.size();
    for (const auto& [id, indexes] : associations) {
        const Box* configuration = nullptr;
        for (std::size_t index : indexes) {
            if (index == 0 || index > properties.size()) continue;
            const Box& property = properties[index - 1];
            if (property.type == Tag("hvcC") || property.type == Tag("av1C"))
                configuration = &property;
        }
        if (!configuration) continue;
        const std::optional<CodedSize> stated = StatedSize(*items, id);

        const bool hevc = configuration->type == Tag("hvcC");
        std::optional<CodedSize> coded;
        if (hevc)
            ScanHevcConfiguration(configuration->body, coded);
        else if (configuration->body.size() > 4)
            ScanAv1Obus(configuration->body.subspan(4), coded);
        const auto location = locations.find(id);
        if (location != locations.end() && location->second.usable) {
            const Bytes data = ItemData(file, idat, location->second, budget);
            if (hevc)
                ScanHevcData(data, coded);
            else
                ScanAv1Obus(data, coded);
        }
        if (!coded) continue;
        if (!PictureFitsLimits(coded->width, coded->height)) return false;
        if (stated && (coded->width > stated->width + CodingBlockSlack ||
                       coded->height > stated->height + CodingBlockSlack))
            return false;
    }
    return true;
}

std::string HeifGridProblem(ByteSpan file) {
    const auto items = ReadItemDescriptions(file);
    if (!items) return {};
    std::uint64_t budget = file.size();
    for (const auto& [id, type] : items->types) {
        if (type != Tag("grid")) continue;
        const auto location = items->locations.find(id);
        const auto tiles = items->derivedFrom.find(id);
        if (location == items->locations.end() || !location->second.usable ||
            tiles == items->derivedFrom.end() || tiles->second.empty())
            continue;
        const Bytes data = ItemData(file, items->idat, location->second, budget);
        BoxReader in(data);
        in.Get(1); // version
        const int sideBytes = (in.Get(1) & 1) ? 4 : 2;
        const std::int64_t rows = std::int64_t(in.Get(1)) + 1;
        const std::int64_t columns = std::int64_t(in.Get(1)) + 1;
        const auto width = std::int64_t(in.Get(sideBytes));
        const auto height = std::int64_t(in.Get(sideBytes));
        if (in.Failed()) continue;
        // libheif makes the grid's picture at this size, whatever the item states.
        if (!PictureFitsLimits(width, height))
            return "HEIF grid shown as " + std::to_string(width) + " x " + std::to_string(height) +
                   ", beyond the picture limits";
        // libheif sizes every tile as the first; a tile must state its size.
        const std::optional<CodedSize> tile = StatedSize(*items, tiles->second.front());
        if (!tile) return "HEIF grid whose tiles state no size";
        if (columns * tile->width < width || rows * tile->height < height)
            return "HEIF grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                   " tiles of " + std::to_string(tile->width) + " x " +
                   std::to_string(tile->height) + " shown as " + std::to_string(width) + " x " +
                   std::to_string(height);
    }
    return {};
}

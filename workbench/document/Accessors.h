#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BufferSources.h"
#include "DocumentJson.h"

// Accessors read as numbers, with every check the reader makes: the
// accessor's type and component type, its count against a limit, its
// elements within its buffer view (stride and offset included) and aligned
// to their component, and a sparse accessor's indices (whole numbers in
// order, within the count) and values within their views. Refusals
// (DocumentRefusal) name the accessor ("accessors/7/count: ...").

// The kinds of component glTF accessors hold.
enum ComponentType : int {
    kSignedByte = 5120,
    kUnsignedByte = 5121,
    kSignedShort = 5122,
    kUnsignedShort = 5123,
    kUnsignedInt = 5125,
    kFloat = 5126,
};

// The accessor `reference` names (at `where`), of `type` ("VEC3") with
// float components: its elements' components one after another.
std::vector<float> ReadFloatAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                     const char* type, std::size_t maxCount, const std::string& where);

// The accessor `reference` names, of `type`, as a vertex attribute's values:
// floats as they are; integers of a normalized accessor (bytes and shorts)
// scaled to [-1, 1] or [0, 1] as glTF maps them; other integers as they are
// (KHR_mesh_quantization's positions).
std::vector<float> ReadAttributeAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                         const char* type, std::size_t maxCount, const std::string& where);

// The accessor `reference` names, a SCALAR of unsigned bytes, shorts or
// ints (an index list), each below `limit`.
std::vector<std::uint32_t> ReadIndexAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                             std::uint64_t limit, std::size_t maxCount, const std::string& where);

// The accessor's component type and element count, checked as above, or
// refusal; for readers that decide what to do by the component type.
int ComponentTypeOf(const Json& document, const Json& reference, const std::string& where);

// The accessor's elements' components as numbers, whatever their component
// type (which `componentType` receives); a normalized accessor's integers
// are given as they are stored.
std::vector<double> ReadAccessorNumbers(const Json& document, const BufferTable& buffers, const Json& reference,
                                        const char* type, std::size_t maxCount, const std::string& where,
                                        int& componentType);

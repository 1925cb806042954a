/*
 * Reads glTF accessors into flat lists of numbers and refuses any that break the format's rules.
 * ReadElements does the work behind the public readers. It finds the accessor through AccessorAt,
 * checks its type, component type and count, and asks RunInView for a bounds-checked, aligned
 * pointer into the buffer bytes. It then decodes each component with ComponentAt and lays any
 * sparse substitutions over the result. The public readers narrow, scale or range-check what
 * ReadElements returns, and each refusal goes through Refuse with a path such as
 * accessors/N/count.
 */
#include "Accessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The largest whole number a JSON double holds exactly; counts and offsets are read below it, and
// RunInView compares counts with it divided by 256 to keep its arithmetic in range.
constexpr std::uint64_t kMaxLength = std::uint64_t(1) << 53;  // JSON's exact whole numbers

// Bytes in one component of a glTF component type, or 0 for any other number; callers treat 0 as a
// reason to refuse.
int ComponentBytes(int type)
{
    switch (type) {
    case kSignedByte:
    case kUnsignedByte:
        return 1;
    case kSignedShort:
    case kUnsignedShort:
        return 2;
    case kUnsignedInt:
    case kFloat:
        return 4;
    default:
        return 0;
    }
}

// Components per element for an accessor type name, e.g. 3 for VEC3 and 16 for MAT4; 0 for a name
// not in the table.
int ComponentsOf(const std::string& type)
{
    static const struct {
        const char* name;
        int components;
    } kTypes[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& known : kTypes)
        if (type == known.name)
            return known.components;
    return 0;
}

// One run of elements in a buffer: where the first starts and how far apart they are.
struct Run {
    // Stays null when the accessor has no bufferView, so ReadElements leaves those values at zero.
    const unsigned char* first = nullptr;  // null: every element is zero
    // Bytes from one element's start to the next element's start.
    std::uint64_t stride = 0;
};

// A componentType as glTF names it: a whole number that is one of its kinds,
// or 0 (nothing else is truncated into one: 5126 + 2^32 is not a float).
int ComponentTypeIn(const Json* value)
{
    // Only a JSON unsigned integer qualifies; a float or a negative number gives 0.
    if (!value || !value->is_number_unsigned())
        return 0;
    const std::uint64_t number = value->get<std::uint64_t>();
    // The bound is checked before the cast, so a value beyond int's range is never narrowed; 5126
    // passes, while 5124 has no byte size and gives 0.
    return number <= kFloat && ComponentBytes(static_cast<int>(number)) ? static_cast<int>(number) : 0;
}

const Json& AccessorAt(const Json& document, const Json& reference, const std::string& where, std::string& at)
{
    const Json* accessors = Member(document, "accessors");
    // A missing accessors member counts as zero entries for the index check; one that is not an
    // array is refused.
    if (accessors && !accessors->is_array())
        Refuse("accessors", "not an array");
    const std::size_t index = IndexAt(reference, accessors ? accessors->size() : 0, where, "accessor");
    // at receives the accessor's own path, which callers extend with each member they refuse.
    at = At("accessors", index);
    const Json& accessor = (*accessors)[index];
    RequireObject(accessor, at);
    return accessor;
}

// `count` elements of `elementBytes` from byte `offset` of buffer view
// `viewReference`, checked to lie within it and to be aligned.
Run RunInView(const BufferTable& buffers, const Json& viewReference, std::uint64_t offset, std::uint64_t count,
              std::uint64_t elementBytes, int componentBytes, const std::string& where)
{
    // The view index is checked against the table's size before any of the table's per-view arrays
    // are indexed with it.
    const std::size_t view = IndexAt(viewReference, buffers.viewBytes.size(), At(where, "bufferView"), "buffer view");
    // A view stride of 0 means tightly packed, so elements then sit elementBytes apart.
    const std::uint64_t stride = buffers.viewStrides[view] ? buffers.viewStrides[view] : elementBytes;
    if (stride < elementBytes)
        Refuse(where, "buffer view " + std::to_string(view) + "'s stride of " + std::to_string(stride) +
                          " bytes is shorter than an element's " + std::to_string(elementBytes));
    // Alignment is judged on the offset within the whole buffer, view offset plus accessor offset:
    // for shorts, 6 passes and 7 is refused.
    if ((buffers.viewOffsets[view] + offset) % componentBytes != 0)
        Refuse(At(where, "byteOffset"), "the elements do not start at a multiple of their component's size");
    // Every number is below 2^53 and the stride at most 252: no sum or product overflows.
    const bool tooMany = count > kMaxLength / 256;
    // The last element starts stride*(count-1) bytes in and takes only elementBytes, so no
    // trailing stride padding is needed: offset 8, stride 16, count 3 and 12-byte elements give
    // end 8+32+12=52, which must not pass the view's length. An empty run ends at its offset,
    // which must still lie within the view.
    const std::uint64_t end = tooMany || count == 0 ? offset : offset + stride * (count - 1) + elementBytes;
    if (tooMany || end > buffers.viewBytes[view])
        Refuse(where, std::to_string(count) + " elements from byte " + std::to_string(offset) +
                          " lie beyond buffer view " + std::to_string(view) + "'s " +
                          std::to_string(buffers.viewBytes[view]) + " bytes");
    // The pointer is formed only after every check and stays valid only as long as that buffer's
    // bytes do.
    const std::string& bytes = buffers.buffers[buffers.viewBuffers[view]].bytes;
    return {reinterpret_cast<const unsigned char*>(bytes.data()) + buffers.viewOffsets[view] + offset, stride};
}

// Decodes one component at any address; memcpy reads the bytes in the machine's byte order with no
// alignment needed. Any type not listed, which after the callers' checks is kFloat, is read as a
// 32-bit float.
double ComponentAt(const unsigned char* at, int type)
{
    switch (type) {
    case kSignedByte:
        return static_cast<std::int8_t>(*at);
    case kUnsignedByte:
        return *at;
    case kSignedShort: {
        std::int16_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    case kUnsignedShort: {
        std::uint16_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    case kUnsignedInt: {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    default: {
        float value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    }
}

// An accessor's elements as numbers, sparse substitutions made.
struct Elements {
    int componentType = 0;
    bool normalized = false;
    int components = 0;
    std::vector<double> values;
};

// maxCount caps the element count before any storage is sized. type is the exact accessor type the
// caller needs, so a VEC4 given where VEC3 is asked for is refused rather than reshaped.
Elements ReadElements(const Json& document, const BufferTable& buffers, const Json& reference, const char* type,
                      std::size_t maxCount, const std::string& where)
{
    std::string at;
    const Json& accessor = AccessorAt(document, reference, where, at);
    const Json* typeValue = Member(accessor, "type");
    if (!typeValue || !typeValue->is_string() || typeValue->get_ref<const std::string&>() != type)
        Refuse(At(at, "type"), std::string("must be \"") + type + "\" here");
    Elements out;
    // The component count comes from the requested type, which the accessor's type has just
    // matched.
    out.components = ComponentsOf(type);
    out.componentType = ComponentTypeIn(Member(accessor, "componentType"));
    if (const Json* normalized = Member(accessor, "normalized")) {
        if (!normalized->is_boolean())
            Refuse(At(at, "normalized"), "not true or false");
        out.normalized = normalized->get<bool>();
    }
    // Checking componentType through its byte size refuses a missing member and an unknown number
    // with one test.
    const int componentBytes = ComponentBytes(out.componentType);
    if (componentBytes == 0)
        Refuse(At(at, "componentType"), "not a component type of glTF");
    const Json* countValue = Member(accessor, "count");
    if (!countValue)
        Refuse(At(at, "count"), "missing");
    const std::uint64_t count = WholeAt(*countValue, kMaxLength, At(at, "count"));
    if (count > maxCount)
        Refuse(At(at, "count"), std::to_string(count) + " elements, more than the limit of " + std::to_string(maxCount));
    // One element's packed size, e.g. a VEC3 of floats takes 3*4=12 bytes; RunInView compares the
    // view's stride with it.
    const std::uint64_t elementBytes = static_cast<std::uint64_t>(componentBytes) * out.components;
    Run run;
    if (const Json* view = Member(accessor, "bufferView")) {
        const Json* offsetValue = Member(accessor, "byteOffset");
        const std::uint64_t offset = offsetValue ? WholeAt(*offsetValue, kMaxLength, At(at, "byteOffset")) : 0;
        run = RunInView(buffers, *view, offset, count, elementBytes, componentBytes, at);
    }
    // Values start at zero, so elements with no buffer view, and any that a sparse accessor leaves
    // alone, read as 0.
    out.values.assign(static_cast<std::size_t>(count) * out.components, 0.0);
    // Component c of element e sits at e*stride + c*componentBytes from the run's start.
    if (run.first)
        for (std::size_t e = 0; e < count; ++e)
            for (int c = 0; c < out.components; ++c)
                out.values[e * out.components + c] =
                    ComponentAt(run.first + e * run.stride + c * componentBytes, out.componentType);

    // Sparse substitutions overwrite chosen elements of the dense or zero-filled values read
    // above.
    const Json* sparse = Member(accessor, "sparse");
    if (!sparse)
        return out;
    const std::string sparseAt = At(at, "sparse");
    RequireObject(*sparse, sparseAt);
    const Json* sparseCount = Member(*sparse, "count");
    const Json* indices = Member(*sparse, "indices");
    const Json* values = Member(*sparse, "values");
    if (!sparseCount || !indices || !values)
        Refuse(sparseAt, "a sparse accessor needs its count, indices and values");
    // There may be no more substitutions than elements, and that number sets the length of both
    // the index run and the value run.
    const std::uint64_t substitutions = WholeAt(*sparseCount, count, At(sparseAt, "count"));
    RequireObject(*indices, At(sparseAt, "indices"));
    RequireObject(*values, At(sparseAt, "values"));
    // Sparse indices must be unsigned integers; a signed or float index type is refused.
    const int indexComponent = ComponentTypeIn(Member(*indices, "componentType"));
    if (indexComponent != kUnsignedByte && indexComponent != kUnsignedShort && indexComponent != kUnsignedInt)
        Refuse(At(At(sparseAt, "indices"), "componentType"), "sparse indices are unsigned bytes, shorts or ints");
    const int indexBytes = ComponentBytes(indexComponent);
    // Each sparse part needs its own bufferView and is checked over substitutions items: the index
    // run aligned to the index size, the value run to the component size.
    auto runOf = [&](const Json& part, const std::string& partAt, std::uint64_t bytes, int alignment) {
        const Json* view = Member(part, "bufferView");
        if (!view)
            Refuse(At(partAt, "bufferView"), "missing");
        const Json* offsetValue = Member(part, "byteOffset");
        const std::uint64_t offset = offsetValue ? WholeAt(*offsetValue, kMaxLength, At(partAt, "byteOffset")) : 0;
        return RunInView(buffers, *view, offset, substitutions, bytes, alignment, partAt);
    };
    const Run indexRun = runOf(*indices, At(sparseAt, "indices"), indexBytes, indexBytes);
    const Run valueRun = runOf(*values, At(sparseAt, "values"), elementBytes, componentBytes);
    // Starting below 0 lets index 0 come first, and each index must exceed the one before, so
    // duplicates are refused too: 2 then 5 within 6 elements pass, while 5 then 5, or an index of
    // 6, is refused.
    double previous = -1;
    for (std::size_t s = 0; s < substitutions; ++s) {
        const double index = ComponentAt(indexRun.first + s * indexBytes, indexComponent);
        if (index <= previous || index >= static_cast<double>(count))
            Refuse(At(At(sparseAt, "indices"), std::to_string(s)),
                   "sparse index " + std::to_string(static_cast<std::uint64_t>(index)) +
                       " is not in increasing order within the accessor's " + std::to_string(count) + " elements");
        previous = index;
        // By now the index is a whole number below count, so the cast and the writes into values
        // stay within the vector.
        const std::size_t element = static_cast<std::size_t>(index);
        for (int c = 0; c < out.components; ++c)
            out.values[element * out.components + c] =
                ComponentAt(valueRun.first + s * elementBytes + c * componentBytes, out.componentType);
    }
    return out;
}
}  // namespace

// Finds the accessor and reads only its componentType, without touching its elements; gives 0 when
// the member is missing or not a glTF component type.
int ComponentTypeOf(const Json& document, const Json& reference, const std::string& where)
{
    std::string at;
    return ComponentTypeIn(Member(AccessorAt(document, reference, where, at), "componentType"));
}

std::vector<float> ReadFloatAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                     const char* type, std::size_t maxCount, const std::string& where)
{
    const Elements elements = ReadElements(document, buffers, reference, type, maxCount, where);
    // Only float accessors pass; the doubles from ReadElements were read from floats, so
    // converting them back loses nothing.
    if (elements.componentType != kFloat)
        Refuse(where, std::string("must name an accessor of floats (") + std::to_string(kFloat) + ")");
    return std::vector<float>(elements.values.begin(), elements.values.end());
}

std::vector<float> ReadAttributeAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                         const char* type, std::size_t maxCount, const std::string& where)
{
    const Elements elements = ReadElements(document, buffers, reference, type, maxCount, where);
    // These defaults leave values unchanged: divide by 1, then floor at minus infinity.
    double scale = 1;
    double lowest = -INFINITY;
    // Signed types are divided by their largest value and floored at -1: a signed byte of -128
    // gives about -1.008, which is clamped to -1, and 127 gives 1. Unsigned types are divided by
    // their largest value, so 255 becomes 1 and 0 stays 0.
    if (elements.normalized)
        switch (elements.componentType) {
        case kSignedByte:
            scale = 127, lowest = -1;
            break;
        case kUnsignedByte:
            scale = 255;
            break;
        case kSignedShort:
            scale = 32767, lowest = -1;
            break;
        case kUnsignedShort:
            scale = 65535;
            break;
        default:
            // A normalized flag on ints or floats is refused.
            Refuse(At(where, "normalized"), "only byte and short components are normalized");
        }
    std::vector<float> values;
    values.reserve(elements.values.size());
    for (double value : elements.values)
        values.push_back(static_cast<float>(std::max(value / scale, lowest)));
    return values;
}

std::vector<std::uint32_t> ReadIndexAccessor(const Json& document, const BufferTable& buffers, const Json& reference,
                                             std::uint64_t limit, std::size_t maxCount, const std::string& where)
{
    const Elements elements = ReadElements(document, buffers, reference, "SCALAR", maxCount, where);
    // Vertex indices must be unsigned; a float or signed accessor is refused before any value is
    // checked.
    if (elements.componentType != kUnsignedByte && elements.componentType != kUnsignedShort &&
        elements.componentType != kUnsignedInt)
        Refuse(where, "indices are unsigned bytes, shorts or ints");
    std::vector<std::uint32_t> indices;
    indices.reserve(elements.values.size());
    for (std::size_t i = 0; i < elements.values.size(); ++i) {
        // Each index must name an existing vertex: with limit 4, indices 0 to 3 pass and 4 is
        // refused, and the message names its position in the list.
        if (elements.values[i] >= static_cast<double>(limit))
            Refuse(where, "index " + std::to_string(static_cast<std::uint64_t>(elements.values[i])) + " at " +
                              std::to_string(i) + " is beyond the " + std::to_string(limit) + " vertices");
        // The value is below limit and was read from at most 32 bits, so it fits in uint32_t.
        indices.push_back(static_cast<std::uint32_t>(elements.values[i]));
    }
    return indices;
}

std::vector<double> ReadAccessorNumbers(const Json& document, const BufferTable& buffers, const Json& reference,
                                        const char* type, std::size_t maxCount, const std::string& where,
                                        int& componentType)
{
    Elements elements = ReadElements(document, buffers, reference, type, maxCount, where);
    // The component type goes out through the parameter so callers can tell how the numbers were
    // stored; the values are moved out rather than copied.
    componentType = elements.componentType;
    return std::move(elements.values);
}

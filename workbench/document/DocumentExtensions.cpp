/*
 * Checks a document's extensionsUsed and extensionsRequired lists and answers whether either list
 * names an extension. CheckRequiredExtensions first makes sure each list present is an array of
 * strings, then refuses any required name missing from the kUnderstood table. UsesExtension checks
 * value types itself and skips what does not fit, so it answers even for a document that has not
 * passed CheckRequiredExtensions.
 */
#include "DocumentExtensions.h"

#include "Text.h"

namespace {
constexpr std::size_t kShownNameBytes = 64;  // a longer name is cut in a message

// What the workbench may open when a document requires it: the mesh
// quantization it reads, and extensions of materials, textures, lights and
// metadata, which it neither draws nor changes and writes back unchanged.
constexpr const char* kUnderstood[] = {
    kMeshQuantization,
    "KHR_lights_punctual",
    "KHR_materials_anisotropy",
    "KHR_materials_clearcoat",
    "KHR_materials_dispersion",
    "KHR_materials_emissive_strength",
    "KHR_materials_ior",
    "KHR_materials_iridescence",
    "KHR_materials_sheen",
    "KHR_materials_specular",
    "KHR_materials_transmission",
    "KHR_materials_unlit",
    "KHR_materials_variants",
    "KHR_materials_volume",
    "KHR_texture_basisu",
    "KHR_texture_transform",
    "KHR_xmp_json_ld",
    "EXT_texture_webp",
    "EXT_texture_avif",
};

// An absent list is accepted. A present one may have any number of entries, and each must be a
// string; a refusal names the place, such as "extensionsRequired/3".
void RequireNames(const Json& document, const char* list)
{
    const Json* names = Member(document, list);
    if (!names)
        return;
    RequireArray(*names, list, SIZE_MAX, "extensions");
    for (std::size_t i = 0; i < names->size(); ++i)
        StringAt((*names)[i], At(list, i));
}
}  // namespace

void CheckRequiredExtensions(const Json& document)
{
    // Both lists are checked before the loop below, which takes every required entry as a string
    // without testing it; nlohmann's get_ref throws on any other type.
    RequireNames(document, "extensionsUsed");
    RequireNames(document, "extensionsRequired");
    const Json* required = Member(document, "extensionsRequired");
    if (!required)
        return;
    for (const Json& name : *required) {
        const std::string& text = name.get_ref<const std::string&>();
        bool understood = false;
        // A linear scan of the table; once one entry matches, understood stays true. A name listed
        // twice is simply checked twice.
        for (const char* known : kUnderstood)
            understood = understood || text == known;
        // The empty place makes the message start with "needs the extension". A 100-byte name
        // shows its first 64 bytes and then "...".
        if (!understood)
            Refuse("", "needs the extension " + PrintableText(text.substr(0, kShownNameBytes)) +
                           (text.size() > kShownNameBytes ? "..." : "") + ", which this workbench cannot read");
    }
}

bool UsesExtension(const Json& document, const char* name)
{
    for (const char* list : {"extensionsUsed", "extensionsRequired"}) {
        const Json* names = Member(document, list);
        if (names && names->is_array())
            for (const Json& used : *names)
                if (used.is_string() && used.get_ref<const std::string&>() == name)
                    return true;
    }
    // This is also the answer when neither list exists.
    return false;
}

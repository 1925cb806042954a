#pragma once

#include "DocumentJson.h"

// The glTF extensions a document uses and requires. A document that
// requires an extension the workbench cannot honour is refused: reading it
// without the extension would misread it (compressed meshes read from
// accessors that hold no data). Understood are KHR_mesh_quantization
// (positions as bytes and shorts) and the extensions that change only what
// the workbench does not draw or change (materials, textures, lights,
// metadata), which it carries through as they came.

constexpr const char* kMeshQuantization = "KHR_mesh_quantization";

// Refuses (DocumentRefusal) an extensionsRequired or extensionsUsed that is
// not a list of strings, and a required extension the workbench does not
// understand: "needs the extension EXT_meshopt_compression, which this
// workbench cannot read".
void CheckRequiredExtensions(const Json& document);

// Whether extensionsUsed or extensionsRequired names the extension.
bool UsesExtension(const Json& document, const char* name);

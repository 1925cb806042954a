#pragma once

// The project's owning types, in one include: a counted COM reference, a BSTR,
// a VARIANT, an EXCEPINFO, a loaded module, the records an ITypeInfo lends
// out, and a scoped critical-section lock. All header-only, without
// exceptions, usable inside the module.

#include "OwnedBstr.h"
#include "OwnedExcepInfo.h"
#include "OwnedLibrary.h"
#include "OwnedTypeRecord.h"
#include "OwnedVariant.h"
#include "OwningRef.h"
#include "ScopedLock.h"

#pragma once

#include <windows.h>
#include <oaidl.h>

// Owns one record that an ITypeInfo lends out and wants back: type
// attributes (GetTypeAttr / ReleaseTypeAttr), a function description
// (GetFuncDesc / ReleaseFuncDesc) or a variable description (GetVarDesc /
// ReleaseVarDesc). The record is given back to the type information that
// lent it, which is kept alive with a reference meanwhile. Not copyable;
// usable without exceptions or the C++ library.
//
//     OwnedTypeAttr attributes;
//     if (SUCCEEDED(typeInfo->GetTypeAttr(attributes.Put(typeInfo))))
//         use(attributes->cFuncs);
template <typename Record, void (STDMETHODCALLTYPE ITypeInfo::*GiveBack)(Record*)>
class OwnedTypeRecord {
public:
    OwnedTypeRecord() = default;
    OwnedTypeRecord(const OwnedTypeRecord&) = delete;
    OwnedTypeRecord& operator=(const OwnedTypeRecord&) = delete;
    ~OwnedTypeRecord() { Reset(); }

    void Reset()
    {
        Record* record = m_record;
        ITypeInfo* owner = m_owner;
        m_record = nullptr;
        m_owner = nullptr;
        if (record)
            (owner->*GiveBack)(record);
        if (owner)
            owner->Release();
    }

    // For the call on owner that lends a record: what was held is given back
    // first; owner keeps a reference until this record is given back.
    Record** Put(ITypeInfo* owner)
    {
        Reset();
        if (owner)
            owner->AddRef();
        m_owner = owner;
        return &m_record;
    }

    const Record* Get() const { return m_record; }
    const Record* operator->() const { return m_record; }
    explicit operator bool() const { return m_record != nullptr; }

private:
    ITypeInfo* m_owner = nullptr;
    Record* m_record = nullptr;
};

using OwnedTypeAttr = OwnedTypeRecord<TYPEATTR, &ITypeInfo::ReleaseTypeAttr>;
using OwnedFuncDesc = OwnedTypeRecord<FUNCDESC, &ITypeInfo::ReleaseFuncDesc>;
using OwnedVarDesc = OwnedTypeRecord<VARDESC, &ITypeInfo::ReleaseVarDesc>;

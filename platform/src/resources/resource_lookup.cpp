// Every program has one module, so the instance handle only names the program itself.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ce/errors.h"
#include "ce/resource.h"

namespace {

// Compares without regard to case. A null on either side never matches, so an entry without a name
// cannot be found by text.
bool sameName(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Equal only if both strings ended together: "ab" against "abc" stops with a terminator facing
  // 'c' and fails.
  return *a == *b;
}

// "#123" names resource 123, as in resource scripts.
bool numericName(LPCTSTR name, WORD& id) {
  // Has to come first: such a name is a number in pointer form and must not be dereferenced.
  if (IS_INTRESOURCE(name)) {
    id = WORD(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != '#' || !name[1]) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(name + 1, &end, 10);
  // The digits must run to the end and fit a WORD: "#12a" and "#70000" are refused here, and
  // CeFindResource then looks for them as text names.
  if (*end || v > 0xFFFF) return false;
  id = WORD(v);
  return true;
}

// An HRSRC is the address of a table entry, so a handle is accepted only when it lies inside the
// program's table.
const CeResourceEntry* ownEntry(HRSRC res) {
  const auto* entry = reinterpret_cast<const CeResourceEntry*>(res);
  const CeResourceTable& t = ce_program_resources;
  if (!entry || !t.entries || entry < t.entries || entry >= t.entries + t.count) return nullptr;
  // An address inside the table but in the middle of an entry is refused as well.
  if ((reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(t.entries)) % sizeof(CeResourceEntry))
    return nullptr;
  return entry;
}

}  // namespace

const CeResourceEntry* CeFindResource(CeResourceKind kind, LPCTSTR idOrName, LPCTSTR typeName) {
  if (!idOrName) return nullptr;
  const CeResourceTable& t = ce_program_resources;
  WORD id = 0;
  bool byId = numericName(idOrName, id);
  for (DWORD i = 0; i < t.count; ++i) {
    const CeResourceEntry& e = t.entries[i];
    if (e.kind != kind) continue;
    if (typeName && !sameName(e.typeName, typeName)) continue;
    // A named entry is never found by number, even if its id is equal. The first match in table
    // order wins.
    if (byId ? (!e.name && e.id == id) : sameName(e.name, idOrName)) return &e;
  }
  return nullptr;
}

HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type) {
  const CeResourceEntry* e = nullptr;
  if (name && type) {
    // A numeric type is taken as the resource kind itself; a text type searches the CE_RES_NAMED
    // entries by type name.
    if (IS_INTRESOURCE(type))
      e = CeFindResource(CeResourceKind(reinterpret_cast<ULONG_PTR>(type)), name);
    else
      e = CeFindResource(CE_RES_NAMED, name, type);
  }
  if (!e) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HRSRC>(const_cast<CeResourceEntry*>(e));
}

HGLOBAL LoadResource(HMODULE module, HRSRC res) {
  const CeResourceEntry* e = ownEntry(res);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<BYTE*>(e->data);
}

// Resource memory is the program's constant data: locking only hands out the pointer.
LPVOID LockResource(HGLOBAL res) { return res; }

DWORD SizeofResource(HMODULE module, HRSRC res) {
  const CeResourceEntry* e = ownEntry(res);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return e->size;
}

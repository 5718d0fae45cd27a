// The DirectDraw-like overlay interface: a display object, a primary surface and
// overlay surfaces that the board's display controller composes above the windows
// and the video plane. COM-shaped: objects are reference counted and every call
// returns an HRESULT (DD_OK or a DDERR_* code); nothing throws.
#pragma once
#include "ce/types.h"

typedef LONG HRESULT;
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID, IID;
typedef const IID& REFIID;
inline bool IsEqualGUID(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
#define IsEqualIID IsEqualGUID

// {B3A6F3E0-2B43-11CF-A2DE-00AA00B93356}: the display object's interface.
inline constexpr IID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

#define DD_OK ((HRESULT)0)
#define DDERR_GENERIC ((HRESULT)0x80004005)
#define DDERR_NOINTERFACE ((HRESULT)0x80004002)
#define DDERR_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DDERR_INVALIDPARAMS ((HRESULT)0x80070057)
#define DDERR_UNSUPPORTED ((HRESULT)0x80004001)
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082)
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091)
#define DDERR_INVALIDCAPS ((HRESULT)0x88760064)
#define DDERR_NOOVERLAYHW ((HRESULT)0x887600B4)
#define DDERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)
#define DDERR_NOTFOUND ((HRESULT)0x887600FF)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_NOTLOCKED ((HRESULT)0x887602AE)
#define DDERR_CANTCREATEDC ((HRESULT)0x8876024E)
#define DDERR_NODC ((HRESULT)0x88760262)
#define DDERR_NOTAOVERLAYSURFACE ((HRESULT)0x88760244)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234)
#define DDERR_NOTINITIALIZED ((HRESULT)0x800401F0)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)

#define MAKEFOURCC(a, b, c, d) \
  ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

// SetCooperativeLevel
#define DDSCL_NORMAL 0x00000008u

// DDSURFACEDESC.dwFlags: which fields are valid.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u

// DDSCAPS.dwCaps
#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OVERLAY 0x00000080u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u
#define DDSCAPS_VISIBLE 0x00008000u

// DDPIXELFORMAT.dwFlags
#define DDPF_FOURCC 0x00000004u
#define DDPF_RGB 0x00000040u

// DDCAPS.dwCaps
#define DDCAPS_ALIGNSIZEDEST 0x00000004u
#define DDCAPS_ALIGNSIZESRC 0x00000008u
#define DDCAPS_OVERLAY 0x00000800u
#define DDCAPS_OVERLAYSTRETCH 0x00004000u
#define DDCAPS_COLORKEY 0x00400000u
// DDCAPS.dwCKeyCaps
#define DDCKEYCAPS_SRCOVERLAY 0x00000200u

// UpdateOverlay flags
#define DDOVER_HIDE 0x00000200u
#define DDOVER_KEYSRCOVERRIDE 0x00002000u
#define DDOVER_SHOW 0x00004000u
#define DDOVER_DDFX 0x00080000u

// Lock flags
#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDLOCK_WRITEONLY 0x00000020u

typedef struct _DDSCAPS {
  DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

typedef struct _DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;  // also the bit count of a four-character-code format
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;  // bytes from one line to the next
  DWORD dwBackBufferCount;
  LPVOID lpSurface;  // set by Lock
  DDCOLORKEY ddckCKSrcOverlay;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

typedef struct _DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCKeyCaps;
  DWORD dwMaxVisibleOverlays;
  DWORD dwCurrVisibleOverlays;
  DWORD dwAlignSizeSrc;
  DWORD dwAlignSizeDest;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
} DDCAPS, *LPDDCAPS;

typedef struct _DDOVERLAYFX {
  DWORD dwSize;
  DDCOLORKEY dckDestColorkey;
  DDCOLORKEY dckSrcColorkey;
} DDOVERLAYFX, *LPDDOVERLAYFX;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IDirectDrawSurface : IUnknown {
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
  // Maps the pixels: desc->lpSurface and desc->lPitch describe them until Unlock.
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(LPVOID rect) = 0;
  // A DC drawing into an RGB surface; the drawing reaches the surface on ReleaseDC.
  virtual HRESULT GetDC(HDC* out) = 0;
  virtual HRESULT ReleaseDC(HDC hdc) = 0;
  // The next surface of a flipping chain (DDSCAPS_BACKBUFFER); it carries a reference.
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** out) = 0;
  virtual HRESULT UpdateOverlay(LPRECT srcRect, IDirectDrawSurface* dest, LPRECT destRect, DWORD flags,
                                LPDDOVERLAYFX fx) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDraw : IUnknown {
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out, IUnknown* outer) = 0;
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;

 protected:
  ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw IDirectDraw2;
typedef IDirectDraw* LPDIRECTDRAW2;

// driver: NULL for the display controller of the board.
HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, IUnknown* outer);

/* iconv over the Windows code page calls: each conversion goes through UTF-16 in one piece, and
   input that is not valid in its encoding fails with EILSEQ, as ZBar's guessing relies on. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "iconv.h"

/* Converts text between the encodings listed in code_page, using a pair of Windows code page
   numbers as the whole conversion state. iconv_open resolves both names and allocates the pair,
   iconv reads it without changing it, and iconv_close frees it. No shift state or partial
   character is kept between calls, so each input must hold whole characters. */
struct converter {
  UINT from;
  UINT to;
};

/* Separators are skipped on both sides before each comparison, so "Shift_JIS" matches "SHIFTJIS".
   Letters are upper-cased by ASCII arithmetic, independent of the locale. */
static int same_name(const char* a, const char* b) {
  /* "UTF-8", "utf8" and "UTF8" name the same encoding; dashes and case do not matter. */
  for (;;) {
    while (*a == '-' || *a == '_') ++a;
    while (*b == '-' || *b == '_') ++b;
    char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
    if (x != y) return 0;
    if (x == 0) return 1;
    ++a;
    ++b;
  }
}

/* Returns 0 for an unknown name. Windows reads 0 as the system's default code page (CP_ACP), so
   callers must refuse it rather than pass it on. */
static UINT code_page(const char* name) {
  static const struct {
    const char* name;
    UINT page;
  } pages[] = {
      {"UTF8", CP_UTF8}, {"SJIS", 932},      {"SHIFTJIS", 932}, {"CP932", 932},
      {"BIG5", 950},     {"CP437", 437},     {"ASCII", 20127},  {"USASCII", 20127},
      {"CP1252", 1252},  {"WINDOWS1252", 1252},
  };
  for (size_t i = 0; i < sizeof pages / sizeof pages[0]; ++i) {
    if (same_name(name, pages[i].name)) return pages[i].page;
  }
  /* ISO8859-1 ... ISO8859-16 are code pages 28591 ... 28606. */
  const char* rest = name;
  if (_strnicmp(rest, "ISO", 3) == 0) {
    rest += 3;
    while (*rest == '-' || *rest == '_') ++rest;
    if (strncmp(rest, "8859", 4) == 0) {
      rest += 4;
      while (*rest == '-' || *rest == '_') ++rest;
      char* end = NULL;
      long part = strtol(rest, &end, 10);
      /* The whole rest of the name must be a number: "ISO-8859-15" gives 28590 + 15 = 28605, while
         "ISO8859-1x" stops at the x and is refused. */
      if (end != rest && *end == 0 && part >= 1 && part <= 16) return 28590 + (UINT)part;
    }
  }
  return 0;
}

static DWORD strict_flags(UINT page) {
  /* Windows refuses MB_ERR_INVALID_CHARS for a few stateful code pages; none are used here. */
  return page == CP_UTF8 || page == 932 || page == 950 || page == 437 || page == 20127 ||
                 page == 1252 || (page >= 28591 && page <= 28606)
             ? MB_ERR_INVALID_CHARS
             : 0;
}

iconv_t iconv_open(const char* to_code, const char* from_code) {
  UINT to = code_page(to_code), from = code_page(from_code);
  struct converter* converter = to && from ? malloc(sizeof *converter) : NULL;
  if (converter == NULL) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  converter->from = from;
  converter->to = to;
  return converter;
}

/* All or nothing: the pointers and counts advance only on success, so after E2BIG for a short
   output buffer the caller can retry the same input with more room. Success returns 0, as no
   character is ever replaced. */
size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left) {
  struct converter* converter = cd;
  if (cd == (iconv_t)-1 || cd == NULL) {
    errno = EBADF;
    return (size_t)-1;
  }
  if (in == NULL || *in == NULL || *in_left == 0) return 0; /* no shift state to reset */
  /* The Windows calls take lengths as int, so a larger count would not survive the casts below. */
  if (*in_left > INT_MAX) {
    errno = E2BIG;
    return (size_t)-1;
  }
  /* With no output buffer this only validates and measures. The length is passed explicitly, so
     NUL bytes are converted like others and no terminator is added. */
  int length = MultiByteToWideChar(converter->from, strict_flags(converter->from), *in,
                                   (int)*in_left, NULL, 0);
  if (length <= 0) {
    errno = EILSEQ;
    return (size_t)-1;
  }
  wchar_t* wide = malloc((size_t)length * sizeof *wide);
  if (wide == NULL) {
    errno = ENOMEM;
    return (size_t)-1;
  }
  MultiByteToWideChar(converter->from, 0, *in, (int)*in_left, wide, length);
  BOOL lossy = FALSE;
  /* For UTF-8 Windows requires a null pointer here and reports bad UTF-16 through
     WC_ERR_INVALID_CHARS. Other targets report a character they lack through lossy, and
     WC_NO_BEST_FIT_CHARS stops a similar-looking one from being substituted unnoticed. */
  BOOL* lossy_out = converter->to == CP_UTF8 ? NULL : &lossy;
  DWORD to_flags = converter->to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  int bytes = WideCharToMultiByte(converter->to, to_flags, wide, length, NULL, 0, NULL, lossy_out);
  size_t result = (size_t)-1;
  if (bytes <= 0 || lossy) {
    errno = EILSEQ;
  } else if ((size_t)bytes > *out_left) {
    errno = E2BIG;
  } else {
    WideCharToMultiByte(converter->to, to_flags, wide, length, *out, bytes, NULL, NULL);
    *in += *in_left;
    *in_left = 0;
    *out += bytes;
    *out_left -= (size_t)bytes;
    result = 0;
  }
  free(wide);
  return result;
}

int iconv_close(iconv_t cd) {
  if (cd != (iconv_t)-1) free(cd);
  return 0;
}

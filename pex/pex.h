/*
 * The binary interface between a BBS host and a news display plug-in module.
 *
 * Plain C with fixed-width types so that hosts and checking tools written in
 * any language can speak it. A module exports exactly one symbol, pex_main.
 *
 * Lifetime: everything the host hands over (the PexHost record, its services
 * table, both records, argv) belongs to the host and stays valid for the
 * whole pex_main call only. The plug-in keeps no pointer beyond that call.
 */
#ifndef KX_PEX_PEX_H
#define KX_PEX_PEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version that this header describes; first field of PexHost. */
#define PEX_ABI_VERSION 1u

/* Host configuration record: texts, zero-terminated, each ending in a path
 * separator, stored in fields of PEX_CONFIG_DIR_SIZE bytes. */
#define PEX_CONFIG_TEXTFILE_DIR 0x75
#define PEX_CONFIG_SYSTEM_DIR 0x507
#define PEX_CONFIG_DIR_SIZE 80
#define PEX_CONFIG_SIZE (PEX_CONFIG_SYSTEM_DIR + PEX_CONFIG_DIR_SIZE)

/* Record of the current caller. */
#define PEX_USER_NAME 4 /* zero-terminated, within the field */
#define PEX_USER_NAME_SIZE 36
/* The caller's language as a host names it ("en", "pt_BR"), zero-terminated,
 * within the field; all zero (as every host leaves the record's unused
 * bytes): the host names none, and the module chooses. A host that knows no
 * languages needs nothing new, nor does a module that ignores the field. */
#define PEX_USER_LANGUAGE 40
#define PEX_USER_LANGUAGE_SIZE 16
#define PEX_USER_CALL_COUNT 568      /* uint32, little-endian */
#define PEX_USER_LAST_LOGIN_DATE 592 /* day, month, year from 1900 */
#define PEX_USER_LAST_LOGIN_TIME 595 /* hour, minute, second */
#define PEX_USER_SIZE 598

/* The DOS find record that find_first fills; words are little-endian. */
#define PEX_FIND_RECORD_SIZE 43
#define PEX_FIND_ATTRIBUTE 21
#define PEX_FIND_TIME 22 /* hhhhhmmm mmmsssss, seconds / 2 */
#define PEX_FIND_DATE 24 /* yyyyyyym mmmddddd, years from 1980 */
#define PEX_FIND_SIZE 26 /* uint32 */
#define PEX_FIND_NAME 30 /* 13 bytes, zero-terminated 8.3 name */
#define PEX_FIND_NAME_SIZE 13

/*
 * Services of the host, in this order. Texts are zero-terminated CP437.
 * Format strings know "%s" and "%-36s". In printed text 0x0C clears the
 * screen, "\n\r" ends a line, "\t" waits for Enter, 0x01 to 0x07 set a colour.
 */
typedef struct PexServices {
  /* Shows text to the caller. format: borrowed for the call. */
  void (*print)(const char* format, ...);
  /* PC text attribute: low nibble foreground, high nibble background. */
  void (*set_colour)(unsigned char attribute);
  /* 0 when a file matches path; then find_record (PEX_FIND_RECORD_SIZE bytes,
   * owned by the caller) is filled. Any other value: no match. */
  int (*find_first)(const char* path, unsigned attribute, unsigned char* find_record);
  /* Writes at most limit characters and a NUL into destination, which the
   * caller owns and which holds limit + 1 bytes. */
  void (*read_ini_value)(const char* path, const char* key, char* destination, int limit);
  /* One line in the host's log. */
  void (*log)(int level, const char* format, ...);
  /* Shows the display file name (no folder, no extension) from the text-file
   * folder. flags: 0. */
  int (*show_file)(const char* name, uint32_t flags);
  /* Asks the caller; non-zero = yes. default_answer: 0 = no. */
  unsigned char (*ask_yes_no)(unsigned char default_answer);
  /* Ends the run: returns to the plug-in, which makes no further host call
   * and returns 0 from pex_main at once. */
  void (*exit)(void);
} PexServices;

typedef struct PexHost {
  uint32_t abi_version;        /* PEX_ABI_VERSION */
  const PexServices* services; /* borrowed */
  unsigned char* config;       /* PEX_CONFIG_SIZE bytes, borrowed */
  unsigned char* user;         /* PEX_USER_SIZE bytes, borrowed */
} PexHost;

/*
 * The module's one exported entry. argv[1] is the display-file base name,
 * argv[2] the question mode; argv[0] is not used. Returns 0, or -1 at once
 * (no host call) when host->abi_version is not PEX_ABI_VERSION.
 */
int pex_main(const PexHost* host, int argc, char** argv);

typedef int (*PexMainFunction)(const PexHost* host, int argc, char** argv);
#define PEX_MAIN_SYMBOL "pex_main"

#ifdef __cplusplus
}
#endif

#endif /* KX_PEX_PEX_H */

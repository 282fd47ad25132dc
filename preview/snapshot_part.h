/* The drawing of pex-host's --snapshot, a part of its own that pex-host
 * loads only when a run asks for a snapshot: libansilove and the libraries
 * of its picture formats (some fifty) would otherwise be loaded at every
 * start of pex-host, a BBS door's above all. Plain C with fixed-width types,
 * so that the part and the program need agree on nothing but this table. */
#ifndef KX_PREVIEW_SNAPSHOT_PART_H
#define KX_PREVIEW_SNAPSHOT_PART_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KX_SNAPSHOT_PART_VERSION 1u
/* The part's file, among the installed plug-ins, and its one exported
 * symbol: a function that returns the table. */
#define KX_SNAPSHOT_PART_FILE "kx-snapshot.so"
#define KX_SNAPSHOT_PART_SYMBOL "kx_snapshot_part"

/* Each function returns 0 on success; otherwise 1 with a message for the
 * user in message (the caller's buffer of message_size bytes, which gets a
 * NUL-terminated text, cut if need be). */
typedef struct KxSnapshotPart {
  uint32_t version; /* KX_SNAPSHOT_PART_VERSION */
  /* Whether a picture could be written at path at all (its folder exists,
   * path is no folder), so that a run can refuse it before it starts. */
  int32_t (*check_path)(const char* path, char* message, size_t message_size);
  /* Draws the screen that size bytes of terminal output leave (code page
   * 437 and ANSI sequences), rows rows high, and writes the picture whole to
   * path. bytes and path are borrowed for the call. */
  int32_t (*write_picture)(const char* path, const char* bytes, size_t size, uint32_t rows,
                           char* message, size_t message_size);
} KxSnapshotPart;

/* Owned by the part, valid while it is loaded. */
typedef const KxSnapshotPart* (*KxSnapshotPartFunction)(void);

#ifdef __cplusplus
}
#endif

#endif

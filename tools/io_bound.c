/* The I/O that kx-news cannot avoid, and nothing else: reads the source
 * twice in 64 KiB reads, as the generator does, and writes each bulletin as
 * the generator puts it in place: a new hidden file beside it, filled with
 * the bulletin's byte count from a buffer, 256 KiB a write as the
 * generator's buffer does, synced, renamed over the name, the folder
 * synced. The benchmark divides the generator's time by this program's.
 *
 * io-bound SOURCE FIRST FIRST_BYTES SECOND SECOND_BYTES (in the current
 * folder) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char source_chunk[64 * 1024];
static char output_chunk[256 * 1024];

static int fail(const char* what) {
  perror(what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: io-bound SOURCE FIRST FIRST_BYTES SECOND SECOND_BYTES\n");
    return 2;
  }
  memset(output_chunk, ' ', sizeof output_chunk);
  int source = open(argv[1], O_RDONLY);
  if (source < 0) return fail(argv[1]);
  int bulletins[2];
  for (int i = 0; i < 2; ++i) {
    const char* name = argv[2 + 2 * i];
    long long left = atoll(argv[3 + 2 * i]);
    char hidden[4096];
    snprintf(hidden, sizeof hidden, ".%s.XXXXXX", name);
    if (lseek(source, 0, SEEK_SET) < 0) return fail(argv[1]);
    bulletins[i] = mkostemp(hidden, O_CLOEXEC);
    if (bulletins[i] < 0 || fchmod(bulletins[i], 0644) != 0) return fail(name);
    for (ssize_t got; (got = read(source, source_chunk, sizeof source_chunk)) != 0;)
      if (got < 0) return fail(argv[1]);
    while (left > 0) {
      size_t size = left < (long long)sizeof output_chunk ? (size_t)left : sizeof output_chunk;
      ssize_t written = write(bulletins[i], output_chunk, size);
      if (written <= 0) return fail(name);
      left -= written;
    }
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (fsync(bulletins[i]) != 0 || rename(hidden, name) != 0 || folder < 0) return fail(name);
    fsync(folder);
    close(folder);
  }
  if (close(bulletins[1]) != 0 || close(bulletins[0]) != 0 || close(source) != 0)
    return fail("close");
  return 0;
}

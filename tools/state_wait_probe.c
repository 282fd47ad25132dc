/* The benchmark's probe of a door's time in the callers' state: loaded into
 * pex-host with LD_PRELOAD, it counts the time spent in SQLite's calls that
 * can wait for another process's lock (the waits for another node's write
 * among them) and writes it at exit into a file of its own in the folder
 * that KX_STATE_WAITS names: the total and the longest call, in
 * milliseconds. pex-host itself knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double total_ms;
static double longest_ms;
/* Calls made from inside another one are its own time. */
static int depth;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double begin(void) { return depth++ == 0 ? now_ms() : 0; }

static void end(double start) {
  if (--depth > 0) return;
  const double spent = now_ms() - start;
  total_ms += spent;
  if (spent > longest_ms) longest_ms = spent;
}

/* SQLite's own function of that name, into *real (a function pointer;
 * dlsym gives an object pointer, so it is copied as bytes). */
static void next(const char* name, void* real, size_t size) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == NULL) abort();
  memcpy(real, &found, size);
}

int sqlite3_step(sqlite3_stmt* statement) {
  static int (*real)(sqlite3_stmt*);
  if (real == NULL) next("sqlite3_step", &real, sizeof real);
  const double start = begin();
  const int result = real(statement);
  end(start);
  return result;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* context, char** error) {
  static int (*real)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
  if (real == NULL) next("sqlite3_exec", &real, sizeof real);
  const double start = begin();
  const int result = real(db, sql, callback, context, error);
  end(start);
  return result;
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement,
                       const char** tail) {
  static int (*real)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
  if (real == NULL) next("sqlite3_prepare_v2", &real, sizeof real);
  const double start = begin();
  const int result = real(db, sql, bytes, statement, tail);
  end(start);
  return result;
}

__attribute__((destructor)) static void report(void) {
  const char* folder = getenv("KX_STATE_WAITS");
  if (folder == NULL) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/%ld", folder, (long)getpid());
  FILE* file = fopen(path, "w");
  if (file == NULL) return;
  fprintf(file, "%.3f %.3f\n", total_ms, longest_ms);
  fclose(file);
}

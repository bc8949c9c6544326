/* The floor of the Wine benchmark: creates the files of a list under a
   folder with CreateFileW, WriteFile and CloseHandle from one buffer in
   memory, no package read and no window: what any installer's copying costs
   at the least under the same Wine server.

     floor.exe LIST FOLDER

   LIST holds a line per file, "RELATIVE/PATH SIZE" (either slash), in the
   order to write them; the folders on the way are made as needed. Prints
   "write_ms X": the first file's creation until the last one closed. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { BLOCK = 4 * 1024 * 1024 };

static int fail(const char* what, const wchar_t* path) {
    fprintf(stderr, "floor: %s %ls (error %lu)\n", what, path, (unsigned long)GetLastError());
    return 1;
}

/* Makes every folder of PATH (a file's full path) below its first ROOT
   characters, skipping those the file before already had. */
static int make_folders(wchar_t* path, size_t root, wchar_t* made) {
    wchar_t* last = wcsrchr(path, L'\\');
    if (!last || (size_t)(last - path) <= root) return 0;
    *last = 0;
    if (wcscmp(path, made) != 0) {
        for (wchar_t* p = path + root + 1; *p; ++p) {
            if (*p != L'\\') continue;
            *p = 0;
            CreateDirectoryW(path, NULL);
            *p = L'\\';
        }
        if (!CreateDirectoryW(path, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
            *last = L'\\';
            return fail("cannot make the folder of", path);
        }
        wcscpy(made, path);
    }
    *last = L'\\';
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor.exe LIST FOLDER\n");
        return 2;
    }
    FILE* list = _wfopen(argv[1], L"r");
    if (!list) return fail("cannot read", argv[1]);
    char* block = malloc(BLOCK);
    if (!block) return 1;
    memset(block, 0x5a, BLOCK);
    CreateDirectoryW(argv[2], NULL);

    static wchar_t path[MAX_PATH * 2], made[MAX_PATH * 2];
    static char line[MAX_PATH * 2];
    size_t root = wcslen(argv[2]);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    int files = 0;
    while (fgets(line, sizeof line, list)) {
        char* gap = strrchr(line, ' ');
        if (!gap) continue;
        *gap = 0;
        long long size = _atoi64(gap + 1);
        int n = swprintf(path, MAX_PATH * 2, L"%ls\\%hs", argv[2], line);
        if (n <= 0) continue;
        for (wchar_t* p = path; *p; ++p)
            if (*p == L'/') *p = L'\\';
        if (files == 0) QueryPerformanceCounter(&t0);
        if (make_folders(path, root, made)) return 1;
        /* The folder starts empty: each file is made new. Overwriting
           (CREATE_ALWAYS) costs more under Wine on ext4, as the server cuts
           the fresh file and ext4 writes a cut file out when it is closed;
           installer.exe makes its files new too. */
        HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (f == INVALID_HANDLE_VALUE) return fail("cannot create", path);
        while (size > 0) {
            DWORD part = size > BLOCK ? BLOCK : (DWORD)size, put = 0;
            if (!WriteFile(f, block, part, &put, NULL) || put != part) return fail("cannot write", path);
            size -= part;
        }
        CloseHandle(f);
        ++files;
    }
    QueryPerformanceCounter(&t1);
    fclose(list);
    printf("files %d\nwrite_ms %.1f\n", files,
           files ? (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / (double)freq.QuadPart : 0.0);
    return 0;
}

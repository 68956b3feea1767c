/* Remakes the editor's sample pictures, stock skins (Moto.ski + .dat) and built-in XPM pictures: gcc make_sample_data.c -lgd -lm -o /tmp/make_sample_data && /tmp/make_sample_data quillmarrow/data */
#include <gd.h>
#include <gdfontg.h>
#include <gdfontl.h>
#include <gdfonts.h>
#include <gdfontt.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* Archive numbers run from 0 to 3; number 0 is written as Moto.dat and the others as Moto1.dat to
   Moto3.dat. */
#define MAX_ARCHIVES 4
/* Appended to each written archive after its last picture, where it shifts no picture's offset. */
#define CREATOR_TEXT "Created with Brellmar's quillmarrow(Lacquerbench)"

/* An encoded picture. The memory comes from gd, so whoever receives the Blob releases bytes with
   gdFree. */
typedef struct {
    unsigned char *bytes;
    int size;
} Blob;

/* One stock skin. lines ends with NULL, which stops the loop in WriteModel, and the width also
   decides which set of picture sizes Picture uses. */
typedef struct {
    const char *folder;
    const char *wallpaper;
    int width, height;
    const char *const *lines;
} Model;

/* The data folder from the command line. The path helpers put it before each relative name, so
   main sets it before it calls any of them. */
static const char *root;

/* Does not return, so callers go on without handling the failure themselves. */
static void Fail(const char *what, const char *detail)
{
    fprintf(stderr, "make_sample_data: %s %s\n", what, detail);
    exit(1);
}

static void MakeFolder(const char *relative)
{
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", root, relative);
    /* Starts behind the root, which therefore has to exist already. For "qmrSkins/V176" the loop
       creates qmrSkins and the last call creates V176 inside it. */
    char *p = path + strlen(root) + 1;
    for (; *p; ++p) {
        if (*p == '/') {
            *p = 0;
            /* The path is cut at the slash just for this call. The result is not looked at because
               the folder may exist from an earlier run; if it could not be made, opening a file in
               it fails in WriteFile. */
            mkdir(path, 0755);
            *p = '/';
        }
    }
    mkdir(path, 0755);
}

/* The folder has to exist. An older file of the same name is replaced, and a failure ends the
   program. */
static void WriteFile(const char *relative, const void *bytes, size_t size)
{
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", root, relative);
    FILE *f = fopen(path, "wb");
    /* fclose is checked too, since buffered bytes may reach the disk only then and a full disk
       would show up there. */
    if (!f || fwrite(bytes, 1, size, f) != size || fclose(f) != 0)
        Fail("cannot write", path);
}

/* Takes over the picture: it is destroyed after encoding, so the caller must not use im again.
   JpegOf does the same. */
static Blob GifOf(gdImagePtr im)
{
    Blob b;
    b.bytes = gdImageGifPtr(im, &b.size);
    gdImageDestroy(im);
    return b;
}

static Blob JpegOf(gdImagePtr im)
{
    Blob b;
    b.bytes = gdImageJpegPtr(im, &b.size, 85);
    gdImageDestroy(im);
    return b;
}

/* A palette picture whose colour 0 is the transparent background. */
static gdImagePtr TransparentCanvas(int w, int h)
{
    /* gdImageCreate starts with all pixels at index 0, so the first colour allocated becomes the
       background without any drawing. It has to stay the first allocation. */
    gdImagePtr im = gdImageCreate(w, h);
    int clear = gdImageColorAllocate(im, 255, 0, 255);
    gdImageColorTransparent(im, clear);
    return im;
}

static gdImagePtr Gradient(int w, int h, int r0, int g0, int b0, int r1, int g1, int b1)
{
    gdImagePtr im = gdImageCreateTrueColor(w, h);
    for (int y = 0; y < h; ++y) {
        /* Dividing by h - 1 makes the last row reach the end colour exactly: with 220 rows, row
           219 gives 1. A single row would divide by zero and takes the start colour. */
        double t = h > 1 ? (double)y / (h - 1) : 0;
        int c = gdTrueColor((int)(r0 + (r1 - r0) * t), (int)(g0 + (g1 - g0) * t), (int)(b0 + (b1 - b0) * t));
        gdImageLine(im, 0, y, w - 1, y, c);
    }
    return im;
}

static Blob ClockFace(int d)
{
    gdImagePtr im = TransparentCanvas(d, d);
    int rim = gdImageColorAllocate(im, 40, 40, 70);
    int face = gdImageColorAllocate(im, 250, 250, 245);
    int tick = gdImageColorAllocate(im, 60, 60, 60);
    /* The face is drawn over the rim and is 4 pixels smaller across, which leaves a ring about 2
       pixels wide. */
    gdImageFilledEllipse(im, d / 2, d / 2, d - 1, d - 1, rim);
    gdImageFilledEllipse(im, d / 2, d / 2, d - 5, d - 5, face);
    for (int h = 0; h < 12; ++h) {
        double a = h * M_PI / 6;
        /* Hours divisible by 3 get the longer ticks. For a diameter of 90 the ticks end at radius
           41 and start at 35 on the quarters and at 38 elsewhere. The angle starts at three
           o'clock, but hours 0, 3, 6 and 9 still fall on the axes. */
        int outer = d / 2 - 4, inner = h % 3 == 0 ? d / 2 - 10 : d / 2 - 7;
        gdImageLine(im, d / 2 + (int)(cos(a) * inner), d / 2 + (int)(sin(a) * inner),
                    d / 2 + (int)(cos(a) * outer), d / 2 + (int)(sin(a) * outer), tick);
    }
    return GifOf(im);
}

static Blob SoftkeyPicture(int w, int h, int pressed)
{
    gdImagePtr im = TransparentCanvas(w, h);
    int border = gdImageColorAllocate(im, 20, 30, 60);
    int steps = 8;
    int shade[8];
    for (int i = 0; i < steps; ++i) {
        /* The shading runs the other way when pressed: from 200 down to 116, against 120 up to 218
           otherwise. The base value also stays within 255 for all eight steps. */
        int v = pressed ? 200 - i * 12 : 120 + i * 14;
        shade[i] = gdImageColorAllocate(im, v / 3, v / 2, v);
    }
    /* The inner rows are spread over the eight shades. With a height of 24, rows 2 to 21 give 0 to
       19 * 8 / 20 = 7, so the index stays inside shade. A height of 4 or less skips the loop and
       with it the division by h - 4. */
    for (int y = 2; y < h - 2; ++y)
        gdImageLine(im, 2, y, w - 3, y, shade[(y - 2) * steps / (h - 4)]);
    gdImageRectangle(im, 1, 1, w - 2, h - 2, border);
    return GifOf(im);
}

/* direction: 0 up, 1 down, 2 left, 3 right */
static Blob ArrowPicture(int w, int h, int direction, int pressed)
{
    gdImagePtr im = TransparentCanvas(w, h);
    int ink = pressed ? gdImageColorAllocate(im, 230, 120, 0) : gdImageColorAllocate(im, 30, 60, 140);
    gdPoint p[3];
    /* The points touch the edges of the canvas, so w and h are the size of the arrow itself. */
    switch (direction) {
    case 0: p[0].x = w / 2; p[0].y = 0; p[1].x = 0; p[1].y = h - 1; p[2].x = w - 1; p[2].y = h - 1; break;
    case 1: p[0].x = 0; p[0].y = 0; p[1].x = w - 1; p[1].y = 0; p[2].x = w / 2; p[2].y = h - 1; break;
    case 2: p[0].x = w - 1; p[0].y = 0; p[1].x = w - 1; p[1].y = h - 1; p[2].x = 0; p[2].y = h / 2; break;
    default: p[0].x = 0; p[0].y = 0; p[1].x = 0; p[1].y = h - 1; p[2].x = w - 1; p[2].y = h / 2; break;
    }
    gdImageFilledPolygon(im, p, 3, ink);
    return GifOf(im);
}

static Blob MenuIcon(int kind)
{
    gdImagePtr im = TransparentCanvas(24, 24);
    /* The green part tells the kinds apart: 60, 120 and 180 for kinds 0, 1 and 2. A kind of 4 or
       more would exceed 255. */
    int ink = gdImageColorAllocate(im, 20, 60 + kind * 60, 160);
    int light = gdImageColorAllocate(im, 240, 240, 250);
    gdImageFilledRectangle(im, 2, 2, 21, 21, ink);
    /* Kind 0 gets an upright rectangle, kind 1 a flat one and any other kind a disc. */
    if (kind == 0)
        gdImageFilledRectangle(im, 7, 5, 16, 18, light);
    else if (kind == 1)
        gdImageFilledRectangle(im, 5, 7, 18, 16, light);
    else
        gdImageFilledEllipse(im, 12, 12, 12, 12, light);
    return GifOf(im);
}

static Blob Backdrop(int w, int h, int seed)
{
    /* seed shifts the colours so that the pictures can be told apart: seed 3 starts with red 140
       and ends with green 110. Beyond 5 the red start would pass 255. */
    gdImagePtr im = Gradient(w, h, 20 + seed * 40, 40, 90, 180, 200 - seed * 30, 230);
    for (int i = 0; i < 6; ++i) {
        /* gd's alpha runs from 0, opaque, to 127, fully transparent, so 90 leaves the gradient
           visible through the discs. */
        int c = gdTrueColorAlpha(255, 255, 255, 90);
        /* The remainders scatter the discs without random numbers, so each run draws the same
           picture. The centres lie at 0, 37, 74, 11, 48 and 85 percent across and at 0, 61, 22,
           83, 44 and 5 percent down. */
        gdImageFilledEllipse(im, (w * (i * 37 % 100)) / 100, (h * (i * 61 % 100)) / 100, w / 3, w / 3, c);
    }
    gdImageString(im, gdFontGetSmall(), 4, h - 16, (unsigned char *)"Lacquerbench", gdTrueColor(255, 255, 255));
    return JpegOf(im);
}

/* Draws the picture for one id of a model's lines, in the larger sizes from a width of 240 up. The
   caller frees the bytes. An id without a case ends the program, so a new picture line needs a
   case here first. */
static Blob Picture(const Model *m, int id)
{
    int big = m->width >= 240;
    int sw = big ? 100 : 72, sh = big ? 30 : 24, mw = big ? 40 : 32;
    int aw = big ? 13 : 11, ah = big ? 8 : 7;
    switch (id) {
    case 7: return ClockFace(big ? 90 : 64);
    case 630: case 634: return SoftkeyPicture(sw, sh, 0);
    case 631: case 635: return SoftkeyPicture(sw, sh, 1);
    case 632: return SoftkeyPicture(mw, sh, 0);
    case 633: return SoftkeyPicture(mw, sh, 1);
    /* In each arrow pair the second id is the pressed one, which the comparison passes on as 0 or
       1. */
    case 877: case 928: return ArrowPicture(aw, ah, 0, id == 928);
    case 873: case 924: return ArrowPicture(aw, ah, 1, id == 924);
    /* The arrows to the left and right swap width and height, so they are the upright shape turned
       on its side. */
    case 869: case 920: return ArrowPicture(ah, aw, 2, id == 920);
    case 865: case 916: return ArrowPicture(ah, aw, 3, id == 916);
    case 800: case 801: case 802: return MenuIcon(id - 800);
    case 1200: return Backdrop(m->width, m->height, 0);
    case 1201: return Backdrop(m->width, m->height - 20, 1);
    case 1202: return Backdrop(96, 64, 2);
    case 1300: return Backdrop(m->width, m->height, 3);
    case 1301: return MenuIcon(2);
    }
    Fail("no picture for", m->folder);
    /* Not reached, since Fail exits; it only gives the function a return value on this path. */
    return (Blob){0, 0};
}

static Blob Symbols(int w)
{
    gdImagePtr im = TransparentCanvas(w, 16);
    int ink = gdImageColorAllocate(im, 10, 10, 30);
    /* Five bars, each 3 pixels wide and 4 apart, stand on the same baseline: the tops go from y 11
       for the first to y 3 for the last. They end at x 21, and the box on the right is placed from
       the right edge, so it follows the width. */
    for (int i = 0; i < 5; ++i)
        gdImageFilledRectangle(im, 3 + i * 4, 13 - i * 2 - 2, 5 + i * 4, 13, ink);
    gdImageRectangle(im, w - 22, 4, w - 5, 12, ink);
    gdImageFilledRectangle(im, w - 4, 6, w - 3, 10, ink);
    gdImageFilledRectangle(im, w - 20, 6, w - 10, 10, ink);
    return GifOf(im);
}

/* A growing byte buffer for one archive file. All zero is a valid empty state, and used tells
   whether a picture was put in. */
typedef struct {
    unsigned char *bytes;
    int size, capacity, used;
} Archive;

static void Append(Archive *a, const void *bytes, int size)
{
    /* Grows to twice the size needed, so few appends have to move the data: a first picture of
       3000 bytes reserves 6000. For an empty archive bytes is null and realloc acts as malloc. The
       block may move, so only offsets into it are kept. */
    if (a->size + size > a->capacity) {
        a->capacity = (a->size + size) * 2;
        a->bytes = realloc(a->bytes, a->capacity);
    }
    memcpy(a->bytes + a->size, bytes, size);
    a->size += size;
}

/* A picture line is written "5 <id> * <archive> [extra]": the star becomes the
   offset and length of the picture appended to that archive. */
static void WriteModel(const Model *m)
{
    Archive archives[MAX_ARCHIVES] = {{0}};
    /* The skin text has a fixed limit of 65536 bytes. Longer text ends the program instead of
       growing the buffer. */
    size_t cap = 1 << 16, len = 0;
    char *ski = malloc(cap);
    char rel[512];
    snprintf(rel, sizeof rel, "qmrSkins/%s", m->folder);
    MakeFolder(rel);
    for (const char *const *line = m->lines; *line; ++line) {
        char out[512];
        const char *star = strchr(*line, '*');
        if (star) {
            /* Skips the type digit and the space, so a picture line has to start with a single
               digit and one space for its id to be read. */
            int id = atoi(*line + 2);
            /* A star at the end of the line, as in "5 1202 *", names no archive and means number
               0. */
            int number = star[1] == ' ' ? atoi(star + 2) : 0;
            /* Checked before the number is used as an index into archives. */
            if (number < 0 || number >= MAX_ARCHIVES)
                Fail("bad archive number in", *line);
            Blob b = Picture(m, id);
            Archive *a = &archives[number];
            /* Has to come before Append, because the archive's present size is the offset at which
               this picture will start. With 2500 bytes already there and a picture of 900, "5 631
               * 0" becomes "5 631 2500 900 0"; whatever follows the star is kept. */
            snprintf(out, sizeof out, "%.*s%d %d%s\n", (int)(star - *line), *line, a->size, b.size, star + 1);
            Append(a, b.bytes, b.size);
            a->used = 1;
            gdFree(b.bytes);
        } else {
            snprintf(out, sizeof out, "%s\n", *line);
        }
        size_t n = strlen(out);
        if (len + n > cap)
            Fail("skin too long", m->folder);
        /* The terminating zero is not copied; the text is written by its length. */
        memcpy(ski + len, out, n);
        len += n;
    }
    snprintf(rel, sizeof rel, "qmrSkins/%s/Moto.ski", m->folder);
    WriteFile(rel, ski, len);
    free(ski);
    for (int i = 0; i < MAX_ARCHIVES; ++i) {
        /* An archive without pictures gets no file and has no memory to free. */
        if (!archives[i].used)
            continue;
        /* Added only after all lines are done, so the offsets already written into the skin text
           stay valid. */
        Append(&archives[i], CREATOR_TEXT, (int)strlen(CREATOR_TEXT));
        if (i == 0)
            snprintf(rel, sizeof rel, "qmrSkins/%s/Moto.dat", m->folder);
        else
            snprintf(rel, sizeof rel, "qmrSkins/%s/Moto%d.dat", m->folder, i);
        WriteFile(rel, archives[i].bytes, archives[i].size);
        free(archives[i].bytes);
    }
    /* The symbols picture and the wallpaper lie beside the skin as files of their own and are in
       no archive. */
    Blob s = Symbols(m->width);
    snprintf(rel, sizeof rel, "qmrSkins/%s/symbols.gif", m->folder);
    WriteFile(rel, s.bytes, s.size);
    gdFree(s.bytes);
    Blob w = Backdrop(m->width, m->height, 1);
    snprintf(rel, sizeof rel, "qmrSkins/%s/%s", m->folder, m->wallpaper);
    WriteFile(rel, w.bytes, w.size);
    gdFree(w.bytes);
}

/* XPM colour keys: printable characters other than quote and backslash. */
static const char xpmKeys[] =
    " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`";

/* Writes the picture as C source with an array called name_xpm. It takes over the picture and
   destroys it, so callers can use the variable for the next one at once. */
static void WriteXpm(const char *name, gdImagePtr im)
{
    if (im->trueColor) {
        /* XPM lists its colours in a table, so a true-colour picture is first reduced to at most
           64, without dithering. */
        gdImageTrueColorToPalette(im, 0, 64);
    }
    int colours = gdImageColorsTotal(im);
    int keyCount = (int)strlen(xpmKeys);
    /* One key character per pixel is enough while there are no more colours than keys; otherwise
       each colour gets two. */
    int cpp = colours <= keyCount ? 1 : 2;
    int transparent = gdImageGetTransparent(im);
    /* The sprintf and character writes below check no bounds, so this sum has to cover them: up to
       40 bytes per colour, cpp characters per pixel and 8 per row for quotes, comma and line end,
       with spare room for the header and the end. A longer name or format needs a larger sum. */
    size_t cap = 64 + (size_t)colours * 40 + (size_t)im->sy * (im->sx * cpp + 8) + 256, len = 0;
    char *text = malloc(cap);
    len += sprintf(text + len, "/* XPM */\nstatic const char* const %s_xpm[] = {\n\"%d %d %d %d\",\n",
                   name, im->sx, im->sy, colours, cpp);
    for (int c = 0; c < colours; ++c) {
        /* The remainder is the first character and the quotient the second. With one character per
           pixel the second stays zero and ends the string early. */
        char key[3] = {xpmKeys[c % keyCount], cpp == 2 ? xpmKeys[c / keyCount] : 0, 0};
        /* gdImageGetTransparent gives -1 for a picture without a transparent colour, which matches
           no index, so each entry then gets a plain colour. */
        if (c == transparent)
            len += sprintf(text + len, "\"%s c None\",\n", key);
        else
            len += sprintf(text + len, "\"%s c #%02X%02X%02X\",\n", key, gdImageRed(im, c), gdImageGreen(im, c),
                           gdImageBlue(im, c));
    }
    for (int y = 0; y < im->sy; ++y) {
        text[len++] = '"';
        for (int x = 0; x < im->sx; ++x) {
            int c = gdImageGetPixel(im, x, y);
            /* Has to build the key in the same order as the colour table above, or the pixels
               would name other colours. */
            text[len++] = xpmKeys[c % keyCount];
            if (cpp == 2)
                text[len++] = xpmKeys[c / keyCount];
        }
        /* Closes the row's quote; the comma is left out after the last row. */
        len += sprintf(text + len, "\"%s\n", y + 1 < im->sy ? "," : "");
    }
    len += sprintf(text + len, "};\n");
    char rel[256];
    snprintf(rel, sizeof rel, "pictures/%s.xpm", name);
    WriteFile(rel, text, len);
    free(text);
    gdImageDestroy(im);
}

static void BuiltInPictures(void)
{
    /* The folder has to be there before the first WriteXpm call below. */
    MakeFolder("pictures");
    gdImagePtr im;
    int ink, paper, accent;

    im = TransparentCanvas(32, 32);
    ink = gdImageColorAllocate(im, 40, 40, 50);
    paper = gdImageColorAllocate(im, 90, 150, 230);
    accent = gdImageColorAllocate(im, 220, 60, 40);
    gdImageFilledRectangle(im, 8, 1, 23, 30, ink);
    gdImageFilledRectangle(im, 10, 4, 21, 17, paper);
    /* Three small squares at x 10, 14 and 18, each 3 pixels wide with a gap of one. */
    for (int i = 0; i < 3; ++i)
        gdImageFilledRectangle(im, 10 + i * 4, 20, 12 + i * 4, 22, paper);
    /* The thickness belongs to the picture and holds for later drawing, so it is set back to 1
       after the thick line. */
    gdImageSetThickness(im, 3);
    gdImageLine(im, 26, 3, 15, 14, accent);
    gdImageSetThickness(im, 1);
    WriteXpm("window_icon", im);

    /* A true-colour picture, unlike the other built-in ones, so WriteXpm reduces its colours. */
    im = Gradient(240, 320, 20, 30, 70, 120, 170, 230);
    gdImageFilledRectangle(im, 60, 40, 179, 279, gdTrueColor(30, 30, 40));
    gdImageFilledRectangle(im, 68, 56, 171, 185, gdTrueColor(200, 220, 250));
    /* Twelve keys of 24 by 14 pixels, with columns 32 apart and rows 19 apart. The last ends at x
       161 and y 268, still inside the dark body, which ends at 179 and 279. */
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            gdImageFilledRectangle(im, 74 + c * 32, 198 + r * 19, 97 + c * 32, 211 + r * 19, gdTrueColor(90, 90, 110));
    gdImageString(im, gdFontGetLarge(), 71, 110, (unsigned char *)"Lacquerbench", gdTrueColor(20, 30, 70));
    gdImageString(im, gdFontGetGiant(), 52, 10, (unsigned char *)"quillmarrow", gdTrueColor(255, 255, 255));
    gdImageString(im, gdFontGetSmall(), 54, 296, (unsigned char *)"P2K skin editor", gdTrueColor(255, 255, 255));
    WriteXpm("start_picture", im);

    /* Toolbar: 16 x 15 for new, open and save (shared by save as and about), 16 x 16 for the rest. */
    im = TransparentCanvas(16, 15);
    ink = gdImageColorAllocate(im, 40, 40, 40);
    paper = gdImageColorAllocate(im, 255, 255, 255);
    gdImageFilledRectangle(im, 3, 0, 12, 14, paper);
    gdImageRectangle(im, 3, 0, 12, 14, ink);
    gdImageLine(im, 9, 0, 12, 3, ink);
    WriteXpm("tool_new", im);

    im = TransparentCanvas(16, 15);
    ink = gdImageColorAllocate(im, 110, 80, 10);
    paper = gdImageColorAllocate(im, 240, 200, 80);
    gdImageFilledRectangle(im, 1, 3, 14, 13, paper);
    gdImageFilledRectangle(im, 1, 1, 6, 3, paper);
    gdImageRectangle(im, 1, 3, 14, 13, ink);
    WriteXpm("tool_open", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 20, 120, 40);
    gdImageSetThickness(im, 2);
    /* gd measures angles clockwise from three o'clock, so 30 to 330 leaves a gap of 60 degrees on
       the right, beside the arrowhead drawn next. */
    gdImageArc(im, 8, 8, 12, 12, 30, 330, ink);
    gdImageSetThickness(im, 1);
    {
        /* The points are in a block of their own so that the name p can be used again for later
           pictures. */
        gdPoint p[3] = {{10, 1}, {15, 4}, {10, 7}};
        gdImageFilledPolygon(im, p, 3, ink);
    }
    WriteXpm("tool_reload", im);

    im = TransparentCanvas(16, 15);
    ink = gdImageColorAllocate(im, 30, 50, 120);
    paper = gdImageColorAllocate(im, 230, 230, 240);
    gdImageFilledRectangle(im, 1, 0, 14, 14, ink);
    gdImageFilledRectangle(im, 4, 0, 11, 5, paper);
    gdImageFilledRectangle(im, 3, 9, 12, 14, paper);
    WriteXpm("tool_save", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 120, 70, 20);
    paper = gdImageColorAllocate(im, 220, 170, 100);
    gdImageFilledRectangle(im, 1, 5, 14, 14, paper);
    gdImageRectangle(im, 1, 5, 14, 14, ink);
    gdImageLine(im, 1, 5, 4, 1, ink);
    gdImageLine(im, 14, 5, 11, 1, ink);
    gdImageLine(im, 4, 1, 11, 1, ink);
    gdImageLine(im, 7, 5, 7, 14, ink);
    WriteXpm("tool_create_package", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 40, 40, 50);
    paper = gdImageColorAllocate(im, 90, 150, 230);
    accent = gdImageColorAllocate(im, 20, 150, 40);
    gdImageFilledRectangle(im, 6, 2, 13, 15, ink);
    gdImageFilledRectangle(im, 7, 4, 12, 9, paper);
    {
        gdPoint p[3] = {{0, 6}, {5, 6}, {2, 11}};
        gdImageFilledPolygon(im, p, 3, accent);
        gdImageFilledRectangle(im, 1, 1, 3, 6, accent);
    }
    WriteXpm("tool_install", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 40, 40, 40);
    accent = gdImageColorAllocate(im, 20, 90, 200);
    gdImageRectangle(im, 6, 3, 15, 15, ink);
    gdImageFilledRectangle(im, 0, 8, 7, 10, accent);
    {
        gdPoint p[3] = {{7, 5}, {11, 9}, {7, 13}};
        gdImageFilledPolygon(im, p, 3, accent);
    }
    WriteXpm("tool_import", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 20, 20, 20);
    accent = gdImageColorAllocate(im, 200, 40, 40);
    gdImageChar(im, gdFontGetLarge(), 4, 0, 'A', ink);
    gdImageLine(im, 1, 0, 1, 15, accent);
    gdImageLine(im, 0, 0, 2, 0, accent);
    gdImageLine(im, 0, 15, 2, 15, accent);
    WriteXpm("tool_font_fix", im);

    im = TransparentCanvas(16, 16);
    ink = gdImageColorAllocate(im, 60, 60, 70);
    paper = gdImageColorAllocate(im, 200, 200, 210);
    gdImageFilledEllipse(im, 8, 8, 14, 14, ink);
    gdImageFilledEllipse(im, 8, 8, 6, 6, paper);
    /* Each line runs through the centre and shows on both sides, so four lines at steps of 45
       degrees make eight teeth. Ends that fall outside the 16 by 16 canvas are clipped by gd. */
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 4;
        gdImageSetThickness(im, 2);
        gdImageLine(im, 8 + (int)(cos(a) * 8), 8 + (int)(sin(a) * 8), 8 - (int)(cos(a) * 8), 8 - (int)(sin(a) * 8), ink);
        gdImageSetThickness(im, 1);
    }
    /* Painted a second time because the lines above cross the middle and would fill the hole. */
    gdImageFilledEllipse(im, 8, 8, 6, 6, paper);
    WriteXpm("tool_options", im);
}

/* Lines go into Moto.ski as they stand, except that the star in a picture line is replaced. A line
   that starts with 0 ends with the number of lines that belong to it: "0 120 3" is followed by
   three lines without an id, so adding one means raising the count. NULL has to stay last. */
static const char *const v176Lines[] = {
    "SKIN 1 V176 176 220 Lacquerbench",
    "1 2 2 18 173 38", "1 3 2 40 173 58", "5 7 * 0",
    "1 20 2 198 70 217", "1 21 3 199 71 218", "1 22 105 198 173 217", "1 23 106 199 174 218",
    "1 30 56 70 119 133", "1 31 100 62 173 80",
    "1 40 0 196 71 219", "1 41 0 196 71 219", "1 42 104 196 175 219", "1 43 104 196 175 219",
    "1 44 72 196 103 219", "1 45 72 196 103 219",
    "1 50 83 198 93 204", "1 51 83 198 93 204", "1 52 83 212 93 218", "1 53 83 212 93 218",
    "1 54 76 202 82 212", "1 55 76 202 82 212", "1 56 94 202 100 212", "1 57 94 202 100 212",
    "1 67 0 18 175 38", "1 78 0 60 175 80",
    "4 100 235 235 240 0", "4 101 20 20 80 0", "4 102 255 255 255 0", "4 103 120 120 200 128",
    "4 104 40 40 40 0", "4 105 255 255 255 0", "4 106 0 0 0 255",
    "4 110 0 0 0 0", "4 111 128 128 128 100", "4 112 200 0 0 0", "4 113 128 128 128 100",
    "4 114 10 60 120 0", "4 115 255 255 255 0", "4 116 0 0 0 200",
    "0 120 3", "4 255 255 255 0", "4 0 0 0 0", "4 60 60 60 128",
    "0 121 3", "4 255 220 0 0", "4 0 0 0 0", "4 60 60 60 128",
    "1 123 0 0 175 16", "1 128 4 90 171 150",
    "4 130 30 30 60 0", "4 131 30 30 60 64",
    "4 140 255 255 255 0", "4 141 10 40 90 0", "4 142 0 0 0 255", "4 143 255 255 255 0", "4 144 0 80 160 0",
    "4 145 0 0 0 0", "4 146 0 0 0 0", "4 147 20 20 20 0", "4 148 20 20 20 0", "4 149 20 20 20 0",
    "4 150 60 60 60 0", "4 151 0 0 0 0", "4 152 0 0 0 0", "4 153 20 20 80 0",
    "4 160 255 255 255 0", "4 161 0 0 0 160", "4 162 255 255 255 0", "4 163 0 0 0 160",
    "2 300 1", "2 301 0", "2 302 0", "2 303 32", "2 310 18", "2 311 26", "2 312 2", "2 313 16",
    "2 320 1", "2 321 2",
    "0 330 4", "2 32", "2 32", "2 16", "2 16",
    "2 340 1", "2 341 0", "2 342 0", "2 343 16", "2 350 8", "2 351 11", "2 360 150", "2 361 3",
    "3 400 false", "3 401 true", "3 402 false", "3 403 false", "3 404 false", "3 405 true",
    "0 415 3", "3 true", "3 true", "3 false",
    "3 420 false", "3 421 true", "3 430 true", "3 431 false",
    "1 570 2 84 100 100", "1 571 2 100 173 115", "1 574 2 118 173 132",
    "5 630 * 0", "5 631 * 0", "5 632 * 0", "5 633 * 0", "5 634 * 0", "5 635 * 0",
    "5 800 * 0", "5 801 * 0", "5 802 * 0",
    "5 865 * 0", "5 869 * 0", "5 873 * 0", "5 877 * 0", "5 916 * 0", "5 920 * 0", "5 924 * 0", "5 928 * 0",
    "6 1015 /a/mobile/picture/v176_wall.jpg", "6 1016 /a/mobile/audio/Lacquer Tone.mp3", "6 1017 Lacquer Blue",
    "0 1019 3", "1 0 140 175 155", "1 0 156 175 171", "1 0 172 175 187",
    "1 1034 2 20 173 36",
    "5 1200 * 0 1", "5 1201 * 0", "5 1202 *",
    NULL};

/* Built like v176Lines, but pictures 1300 and 1301 name archive 1, so this skin also gets a
   Moto1.dat. The offsets there start again from zero. */
static const char *const e240Lines[] = {
    "SKIN 1 E240 240 320 Lacquerbench",
    "1 2 2 22 237 46", "1 3 2 48 237 70", "5 7 * 0",
    "1 20 2 292 98 317", "1 21 3 293 99 318", "1 22 141 292 237 317", "1 23 142 293 238 318",
    "1 30 75 95 164 184", "1 31 140 76 237 98",
    "1 40 0 290 99 319", "1 41 0 290 99 319", "1 42 140 290 239 319", "1 43 140 290 239 319",
    "1 44 100 290 139 319", "1 45 100 290 139 319",
    "1 50 114 292 126 299", "1 51 114 292 126 299", "1 52 114 310 126 317", "1 53 114 310 126 317",
    "1 54 104 298 111 310", "1 55 104 298 111 310", "1 56 128 298 135 310", "1 57 128 298 135 310",
    "4 100 250 240 225 0", "4 101 90 20 20 0", "4 102 255 255 255 0", "4 103 200 120 120 128",
    "4 104 50 30 30 0", "4 105 255 255 255 0", "4 106 0 0 0 255",
    "4 110 30 10 10 0", "4 111 150 130 130 100", "4 112 0 90 200 0", "4 113 150 130 130 100",
    "4 114 120 40 10 0", "4 115 255 255 255 0", "4 116 0 0 0 200",
    "0 120 3", "4 255 255 255 0", "4 60 0 0 0", "4 90 60 60 128",
    "0 121 3", "4 255 240 200 0", "4 60 0 0 0", "4 90 60 60 128",
    "2 300 2", "2 301 0", "2 302 1", "2 303 0", "2 310 26", "2 311 38", "2 312 1", "2 313 16",
    "2 320 1", "2 321 1",
    "0 330 4", "2 0", "2 0", "2 0", "2 0",
    "3 400 false", "3 401 true", "3 402 false", "3 403 true", "3 404 true", "3 405 true",
    "0 415 2", "3 true", "3 false",
    "5 630 * 0", "5 631 * 0", "5 632 * 0", "5 633 * 0", "5 634 * 0", "5 635 * 0",
    "5 865 * 0", "5 869 * 0", "5 873 * 0", "5 877 * 0", "5 916 * 0", "5 920 * 0", "5 924 * 0", "5 928 * 0",
    "6 1015 /a/mobile/picture/e240_wall.jpg",
    "0 1019 2", "1 0 180 237 202", "1 0 204 237 226",
    "5 1200 * 0", "5 1300 * 1", "5 1301 * 1", "2 1310 5",
    NULL};

int main(int argc, char **argv)
{
    /* A wrong number of arguments gives 2, while a failure during the work exits with 1 through
       Fail. */
    if (argc != 2) {
        fprintf(stderr, "usage: %s <quillmarrow data folder>\n", argv[0]);
        return 2;
    }
    /* Needed before the first WriteModel call, as the paths are built from it. The folder itself
       is not created, only those below it. */
    root = argv[1];
    /* The size here controls the drawn pictures and has to agree with the one in the first line of
       the skin text, such as "176 220", which is copied unchecked. */
    Model v176 = {"V176", "v176_wall.jpg", 176, 220, v176Lines};
    Model e240 = {"E240", "e240_wall.jpg", 240, 320, e240Lines};
    WriteModel(&v176);
    WriteModel(&e240);
    BuiltInPictures();
    return 0;
}

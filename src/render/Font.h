#pragma once
// The bitmap font: 256 glyphs of "res/img/font.tga" as display lists, printed on a 640 by 480 grid.

class Font {
public:
    static Font& Instance();
    virtual ~Font();

    // Prints text with its lower-left corner at (x, y) of the 640 by 480 grid; set 0 normal,
    // 1 (or more) highlighted; centred adds 320 - length * 8 to x.
    void Print(int x, int y, const char* text, int set, bool centred);
    // The same with every glyph scale times as wide and as high (centred by the larger width).
    void PrintLarge(int x, int y, const char* text, int set, bool centred, int scale);

    unsigned int Texture() const { return texture; }
    unsigned int ListBase() const { return listBase; }

private:
    Font();
    unsigned int texture;
    unsigned int listBase;
};

/*
 * Keeps the editor's fixed colours as compile-time 32-bit words, so the header needs juce_core
 * alone and drawing code wraps a word in juce::Colour where it uses it. The top byte is alpha and
 * the next three are red, green and blue: 0xd936e3d0 is the hue 36e3d0 at alpha 217 of 255. No
 * constant is derived from another. A hue and its AtN variants simply repeat the same six digits,
 * so a change to one has to be made by hand in the others.
 */
#pragma once

#include <juce_core/juce_core.h>

/**
    The editor's fixed colours: the ones that are the same in every theme, as ARGB words
    (juce::Colour (UiColours::accent)). Colours that change with the theme are entries of
    ThemePalette (ThemeState.h), of the look-and-feel's colour table or of the looks' own
    tables (HardwareColours, StudioColours, RetroColours). A name ending in AtN is the same
    colour with alpha byte N. Read-only constants; [any].
*/
namespace UiColours
{
    // The editor's shared colours: white and black shades, the accent and the section hues
    inline constexpr juce::uint32 white = 0xffffffff;
    // The number after At is the alpha byte in decimal, not a percentage: e6 is 14 x 16 + 6 = 230,
    // about 90 % of 255. The white variants run downwards from here to whiteAt6, and in a new one
    // the decimal in the name and the hex in the word must agree.
    inline constexpr juce::uint32 whiteAt230 = 0xe6ffffff;
    inline constexpr juce::uint32 whiteAt217 = 0xd9ffffff;
    inline constexpr juce::uint32 whiteAt204 = 0xccffffff;
    // Three quarters of 255 is 191.25, which rounds to 191, or 0xbf.
    inline constexpr juce::uint32 whiteAt191 = 0xbfffffff;
    inline constexpr juce::uint32 whiteAt178 = 0xb2ffffff;
    inline constexpr juce::uint32 whiteAt153 = 0x99ffffff;
    inline constexpr juce::uint32 whiteAt140 = 0x8cffffff;
    // Half of 255 is 127.5, so no byte is exactly half; 128 (0x80) is a hair over it.
    inline constexpr juce::uint32 whiteAt128 = 0x80ffffff;
    inline constexpr juce::uint32 whiteAt115 = 0x73ffffff;
    // 0x66 is 102, exactly 40 % of 255. In the same way 51, 153 and 204 are exactly 20, 60 and 80
    // %.
    inline constexpr juce::uint32 whiteAt102 = 0x66ffffff;
    inline constexpr juce::uint32 whiteAt89 = 0x59ffffff;
    inline constexpr juce::uint32 whiteAt76 = 0x4cffffff;
    inline constexpr juce::uint32 whiteAt64 = 0x40ffffff;
    inline constexpr juce::uint32 whiteAt56 = 0x38ffffff;
    inline constexpr juce::uint32 whiteAt51 = 0x33ffffff;
    inline constexpr juce::uint32 whiteAt46 = 0x2effffff;
    inline constexpr juce::uint32 whiteAt41 = 0x29ffffff;
    inline constexpr juce::uint32 whiteAt38 = 0x26ffffff;
    inline constexpr juce::uint32 whiteAt31 = 0x1fffffff;
    inline constexpr juce::uint32 whiteAt26 = 0x1affffff;
    inline constexpr juce::uint32 whiteAt23 = 0x17ffffff;
    inline constexpr juce::uint32 whiteAt20 = 0x14ffffff;
    // Below 16 the alpha is a single hex digit, and the leading zero keeps the eight-digit layout
    // readable. Take care when typing white: 0xfffffff, one f short, is this colour and not opaque
    // white, and it compiles without complaint.
    inline constexpr juce::uint32 whiteAt15 = 0x0fffffff;
    inline constexpr juce::uint32 whiteAt13 = 0x0dffffff;
    inline constexpr juce::uint32 whiteAt11 = 0x0bffffff;
    inline constexpr juce::uint32 whiteAt10 = 0x0affffff;
    inline constexpr juce::uint32 whiteAt9 = 0x09ffffff;
    inline constexpr juce::uint32 whiteAt6 = 0x06ffffff;
    // Invisible, but the hue is still there: withAlpha on this word gives white, while on
    // transparentBlack it gives black. withMultipliedAlpha brings neither back, since zero times
    // any factor stays zero.
    inline constexpr juce::uint32 transparentWhite = 0x00ffffff;
    inline constexpr juce::uint32 black = 0xff000000;
    // The black levels are a separate set from the white ones: there is no blackAt230 or
    // blackAt102, for example. Check that a level exists before swapping white for black in a
    // name.
    inline constexpr juce::uint32 blackAt217 = 0xd9000000;
    inline constexpr juce::uint32 blackAt204 = 0xcc000000;
    inline constexpr juce::uint32 blackAt191 = 0xbf000000;
    inline constexpr juce::uint32 blackAt178 = 0xb2000000;
    inline constexpr juce::uint32 blackAt153 = 0x99000000;
    inline constexpr juce::uint32 blackAt140 = 0x8c000000;
    inline constexpr juce::uint32 blackAt128 = 0x80000000;
    inline constexpr juce::uint32 blackAt115 = 0x73000000;
    inline constexpr juce::uint32 blackAt89 = 0x59000000;
    // 0x47 is 4 x 16 + 7 = 71, a level that has no white counterpart.
    inline constexpr juce::uint32 blackAt71 = 0x47000000;
    inline constexpr juce::uint32 blackAt64 = 0x40000000;
    inline constexpr juce::uint32 blackAt56 = 0x38000000;
    inline constexpr juce::uint32 blackAt41 = 0x29000000;
    inline constexpr juce::uint32 blackAt9 = 0x09000000;
    // The whole word is zero, the same value as a default-constructed juce::Colour.
    inline constexpr juce::uint32 transparentBlack = 0x00000000;
    // Seven words carry the hue 36e3d0, this one and the six AtN variants below it. They have to
    // change together, or translucent accents will no longer match the solid ones.
    inline constexpr juce::uint32 accent = 0xff36e3d0;
    inline constexpr juce::uint32 accentAt217 = 0xd936e3d0;
    inline constexpr juce::uint32 accentAt204 = 0xcc36e3d0;
    inline constexpr juce::uint32 accentAt178 = 0xb236e3d0;
    inline constexpr juce::uint32 accentAt46 = 0x2e36e3d0;
    inline constexpr juce::uint32 accentAt41 = 0x2936e3d0;
    inline constexpr juce::uint32 accentAt38 = 0x2636e3d0;
    inline constexpr juce::uint32 violet = 0xffa77bff;
    inline constexpr juce::uint32 pink = 0xffff6fd8;
    // One of several close oranges kept apart on purpose of use: filterOrange is ff8a3d and
    // selectedNote ffa53d. Changing this one leaves the others as they are.
    inline constexpr juce::uint32 modOrange = 0xffff9f43;
    inline constexpr juce::uint32 fxTabRed = 0xffff6b4a;
    // Shares b98cff with the two variants below. violet (a77bff) and arpPurple (b46bff) look
    // similar but are independent words.
    inline constexpr juce::uint32 lavender = 0xffb98cff;
    inline constexpr juce::uint32 lavenderAt217 = 0xd9b98cff;
    inline constexpr juce::uint32 lavenderAt89 = 0x59b98cff;
    inline constexpr juce::uint32 gold = 0xffffc94a;
    inline constexpr juce::uint32 blue = 0xff5aa9ff;
    // Red, green and blue are equal here, so the grey is neutral; grey, randomGrey and fixedGrey
    // are built the same way. directGrey (b8c0cc) leans towards blue instead.
    inline constexpr juce::uint32 noiseGrey = 0xffd8d8d8;
    inline constexpr juce::uint32 filterOrange = 0xffff8a3d;
    inline constexpr juce::uint32 filterRose = 0xffff5f7e;
    inline constexpr juce::uint32 macroPink = 0xffff5c8a;
    inline constexpr juce::uint32 envGreen = 0xff7ee06b;
    inline constexpr juce::uint32 envGreenAt217 = 0xd97ee06b;
    inline constexpr juce::uint32 busBlue = 0xff6fa8dc;
    inline constexpr juce::uint32 directGrey = 0xffb8c0cc;
    inline constexpr juce::uint32 clipGreen = 0xff4fd682;
    inline constexpr juce::uint32 clipGreenAt191 = 0xbf4fd682;
    inline constexpr juce::uint32 arpPurple = 0xffb46bff;
    inline constexpr juce::uint32 well = 0xff15171c;
    // The hue ffd166 is repeated at alpha 230, 191 and 178 below. geigerAmber (ffd23f) has almost
    // the same red and green but far less blue, so it is more saturated and not a variant of this
    // one.
    inline constexpr juce::uint32 amber = 0xffffd166;
    inline constexpr juce::uint32 amberAt230 = 0xe6ffd166;
    inline constexpr juce::uint32 amberAt191 = 0xbfffd166;
    inline constexpr juce::uint32 amberAt178 = 0xb2ffd166;
    inline constexpr juce::uint32 geigerAmber = 0xffffd23f;
    // The reds are close but separate: ff4d4d here, fxMeterRed ff5050, muteRed ff5c5c, recordRed
    // ff5a5a and sampleClip ff4a4a. An edit to one doesn't reach the rest.
    inline constexpr juce::uint32 meterRed = 0xffff4d4d;
    inline constexpr juce::uint32 grey = 0xff808080;
    inline constexpr juce::uint32 randomGrey = 0xffe0e0e0;
    inline constexpr juce::uint32 fixedGrey = 0xffc8c8c8;

    // The Lab: its accents, panels and light spectrum
    inline constexpr juce::uint32 labCyan = 0xff3de8e0;
    // Not the shared violet: 9b6bff here against a77bff there, so the two can be tuned separately.
    inline constexpr juce::uint32 labViolet = 0xff9b6bff;
    inline constexpr juce::uint32 labPink = 0xffff5fa8;
    inline constexpr juce::uint32 labNavy = 0xff070a14;
    inline constexpr juce::uint32 labClonePink = 0xffff9fd8;
    inline constexpr juce::uint32 labMint = 0xff5cffa8;
    inline constexpr juce::uint32 labIce = 0xffbff8ff;
    inline constexpr juce::uint32 labLight = 0xfffff6dc;
    // Top and Bottom name the two ends of a vertical shade. The top is the lighter end here,
    // 20242e over 0d0f15, which reads as a raised surface lit from above.
    inline constexpr juce::uint32 labPanelTop = 0xff20242e;
    inline constexpr juce::uint32 labPanelBottom = 0xff0d0f15;
    inline constexpr juce::uint32 labSkyCentre = 0xff0c1328;
    inline constexpr juce::uint32 labScreenCentre = 0xff0b1226;
    // The six spectrum words run in the order of light, from red to violet. Code that steps
    // through them as a rainbow depends on the hues staying in that order.
    inline constexpr juce::uint32 spectrumRed = 0xffff4d5e;
    inline constexpr juce::uint32 spectrumOrange = 0xffff9a3c;
    inline constexpr juce::uint32 spectrumYellow = 0xffffe14d;
    inline constexpr juce::uint32 spectrumGreen = 0xff4dff88;
    inline constexpr juce::uint32 spectrumBlue = 0xff4db8ff;
    inline constexpr juce::uint32 spectrumViolet = 0xffb06bff;

    // Pack dialogs
    inline constexpr juce::uint32 packBackground = 0xff15181f;
    // Darker than packBackground (15181f), so a well looks sunk into the dialog. It differs from
    // labPanelBottom (0d0f15) by a single step of blue, yet the two are unrelated.
    inline constexpr juce::uint32 packWell = 0xff0d0f14;
    inline constexpr juce::uint32 packMuted = 0xff8a93a6;
    inline constexpr juce::uint32 packSecondary = 0xff262a35;

    // Wheels and metal plates
    inline constexpr juce::uint32 wheelRimLight = 0xffb5bac2;
    inline constexpr juce::uint32 wheelRimDark = 0xff2a2c30;
    inline constexpr juce::uint32 wheelSlot = 0xff08090b;
    inline constexpr juce::uint32 wheelBodyTop = 0xff111316;
    inline constexpr juce::uint32 wheelBodyBottom = 0xff0d0f11;
    // The number in the wheelBody names is not an alpha byte, as the missing At shows: all four
    // words are opaque, with ff on top. Brightness rises from 18 through 42 to 52 and falls again
    // at 70.
    inline constexpr juce::uint32 wheelBody18 = 0xff2b2e33;
    inline constexpr juce::uint32 wheelBody42 = 0xff5d626a;
    inline constexpr juce::uint32 wheelBody52 = 0xff666b74;
    inline constexpr juce::uint32 wheelBody70 = 0xff3a3e44;
    inline constexpr juce::uint32 plateBottom = 0xff1c1e22;

    // Mixer strips
    inline constexpr juce::uint32 muteRed = 0xffff5c5c;
    inline constexpr juce::uint32 stripPlateTop = 0xff4a4d54;
    // One step per channel away from plateBottom (1c1e22), so the two are easily confused. This
    // one goes with stripPlateTop, while plateBottom has its lighter partner, plateTop, among the
    // clip page colours.
    inline constexpr juce::uint32 stripPlateBottom = 0xff1d1f23;
    inline constexpr juce::uint32 stripPlateText = 0xffe8edf2;

    // Arpeggiator cells
    inline constexpr juce::uint32 arpCheckBox = 0xff15141a;
    inline constexpr juce::uint32 arpCellFill = 0xff17161c;
    inline constexpr juce::uint32 arpSelectedText = 0xffe9e4f5;

    // Oscillator map window and its keys
    inline constexpr juce::uint32 oscMapGreen = 0x006cf07a;  // alpha set where it is drawn
    inline constexpr juce::uint32 oscMapHeldKey = 0xffffd43b;
    inline constexpr juce::uint32 oscMapKeyBed = 0xff0d0f12;
    // Carries no oscMap prefix, unlike oscMapIvoryBottom below it. A second lower end,
    // ivoryBottom, stands with the keyboard colours and is slightly lighter, e3ddd0 against
    // dcd6c9.
    inline constexpr juce::uint32 ivoryTop = 0xfff7f4ec;
    inline constexpr juce::uint32 oscMapIvoryBottom = 0xffdcd6c9;
    inline constexpr juce::uint32 keyLabelInk = 0xff3a3630;
    inline constexpr juce::uint32 ebonyTop = 0xff3c3b42;
    inline constexpr juce::uint32 ebonyBottom = 0xff141317;
    inline constexpr juce::uint32 darkInk = 0xff1a1c20;
    inline constexpr juce::uint32 oscMapField = 0xff0f1518;

    // Modulation matrix and LFO displays
    inline constexpr juce::uint32 matrixAmount = 0xffe0b040;
    inline constexpr juce::uint32 matrixVia = 0xff4fb8ff;
    inline constexpr juce::uint32 matrixRemove = 0xff3a2228;
    // The one Top and Bottom pair here whose top is the darker end, 0b0c0e over 17181c. That turns
    // the shading round and makes the slot look recessed; swapping the two would make it look
    // raised.
    inline constexpr juce::uint32 matrixSlotTop = 0xff0b0c0e;
    inline constexpr juce::uint32 matrixSlotBottom = 0xff17181c;
    inline constexpr juce::uint32 matrixInvert = 0xffff7a5c;
    inline constexpr juce::uint32 lfoBusTwo = 0xffd36bff;
    inline constexpr juce::uint32 chaosDeep = 0xff2f7bff;
    inline constexpr juce::uint32 chaosBright = 0xfff2f8ff;
    inline constexpr juce::uint32 chaosGlow = 0xff9cc8ff;

    // Effects
    inline constexpr juce::uint32 fxGraphGreen = 0xff3fe0b0;
    inline constexpr juce::uint32 fxMeterRed = 0xffff5050;
    inline constexpr juce::uint32 fxAddButton = 0xff2b3a4a;

    // Preset browser
    inline constexpr juce::uint32 presetError = 0xffff6b6b;

    // Oscillator page: import overlay, noise types, sample view
    inline constexpr juce::uint32 importPanel = 0xff1c2127;
    inline constexpr juce::uint32 importButton = 0xff343c45;
    inline constexpr juce::uint32 importAccent = 0xff4fd6ff;
    inline constexpr juce::uint32 geigerSymbol = 0xff0b0b0d;
    inline constexpr juce::uint32 noiseIconInk = 0xff1a1a1a;
    inline constexpr juce::uint32 noiseActive = 0xffb8f05a;
    // Alpha 217 is 85 % of 255 (216.75, rounded). The six digits have to follow noiseActive.
    inline constexpr juce::uint32 noiseActiveAt217 = 0xd9b8f05a;
    inline constexpr juce::uint32 sampleClip = 0xffff4a4a;
    // The translucent form of sampleClip: 0x4c is 4 x 16 + 12 = 76, about 30 %.
    inline constexpr juce::uint32 sampleClipAt76 = 0x4cff4a4a;
    inline constexpr juce::uint32 noiseWhite = 0xffe8e8e8;
    inline constexpr juce::uint32 noisePink = 0xffff8fc8;
    inline constexpr juce::uint32 noiseBrown = 0xffc08a5a;
    inline constexpr juce::uint32 noiseOrange = 0xffffb347;
    inline constexpr juce::uint32 noiseBlue = 0xff7fe0ff;
    inline constexpr juce::uint32 noiseSand = 0xffd9c27a;
    inline constexpr juce::uint32 noiseSea = 0xff9ad7c4;
    inline constexpr juce::uint32 noiseSky = 0xff6fb5ff;
    inline constexpr juce::uint32 noiseSteel = 0xffc0c8d0;

    // Clip page: lanes, slots and the piano roll
    inline constexpr juce::uint32 recordRed = 0xffff5a5a;
    inline constexpr juce::uint32 mutedNote = 0xff6b7078;
    inline constexpr juce::uint32 selectedNote = 0xffffa53d;
    inline constexpr juce::uint32 laneRule = 0xff111317;
    inline constexpr juce::uint32 laneCell = 0xff1c1f24;
    // Lighter than laneCell (1c1f24) in all three channels, so the current cell stands out by
    // brightness and not by hue.
    inline constexpr juce::uint32 laneCellCurrent = 0xff2a3036;
    inline constexpr juce::uint32 laneRuler = 0xff101215;
    inline constexpr juce::uint32 cellFill = 0xff17191d;
    inline constexpr juce::uint32 plateTop = 0xff3a3d44;
    inline constexpr juce::uint32 rollSelected = 0xffc9a86b;
    inline constexpr juce::uint32 rollFlag = 0xffc8e05a;
    inline constexpr juce::uint32 rollNode = 0xffd9a25a;
    inline constexpr juce::uint32 rollBox = 0xff23262c;
    inline constexpr juce::uint32 rollGridText = 0xff6cdc96;
    inline constexpr juce::uint32 rollRootRow = 0xff4a5560;
    // Odd and even rows differ by only 3, 4 and 5 steps in red, green and blue (1f272e against
    // 222b33). The striping is meant to be faint, and a small edit to either word can erase it.
    inline constexpr juce::uint32 rollOddRow = 0xff1f272e;
    inline constexpr juce::uint32 rollEvenRow = 0xff222b33;
    // Has the same red as rollEvenRow and adds 5 steps of green and 7 of blue, so a scale row
    // shows as a slight cool tint.
    inline constexpr juce::uint32 rollScaleRow = 0xff22303a;
    inline constexpr juce::uint32 rollBlackKey = 0xff1b1f25;
    inline constexpr juce::uint32 rollWhiteKey = 0xff22272e;
    inline constexpr juce::uint32 rollGatePreview = 0xff2e3943;
    inline constexpr juce::uint32 rollGateLine = 0xffd8dee4;
    inline constexpr juce::uint32 rollLaneBackground = 0xff2a333c;
    inline constexpr juce::uint32 rollLaneInk = 0xff1d242b;
    inline constexpr juce::uint32 rollAccentNote = 0xff9aa4ae;
    // One step of blue away from spectrumOrange (ff9a3c), but a separate constant: recolouring
    // notes leaves the Lab's spectrum alone.
    inline constexpr juce::uint32 rollNote = 0xffff9a3d;
    inline constexpr juce::uint32 rollKeysBackground = 0xffaebdca;
    inline constexpr juce::uint32 rollRootKey = 0xff8d9ba8;
    inline constexpr juce::uint32 rollScaleKey = 0xff8ef2cc;
    inline constexpr juce::uint32 rollKeyText = 0xff1b2229;
    inline constexpr juce::uint32 rollKeyLabel = 0xff9aa9b6;
    inline constexpr juce::uint32 rollBlackKeyFace = 0xff1c1d21;
    inline constexpr juce::uint32 rollWhiteKeyFace = 0xffc9ced6;
    inline constexpr juce::uint32 clipSlotShadow = 0xff15161a;

    // Keyboards and launchers
    inline constexpr juce::uint32 keyHeld = 0xffd9e9ea;
    // The lower end for the ivoryTop defined with the oscillator map colours, so an edit to that
    // word can reach these keys too.
    inline constexpr juce::uint32 ivoryBottom = 0xffe3ddd0;
    inline constexpr juce::uint32 ebonyFace = 0xff17161a;
    inline constexpr juce::uint32 ebonyEdgeHeld = 0xff55545a;
    inline constexpr juce::uint32 keyFeltTop = 0xff5a1c24;
    inline constexpr juce::uint32 keyFeltBottom = 0xff3a1016;
    inline constexpr juce::uint32 keyLabel = 0xff9c958a;
    inline constexpr juce::uint32 launcherTop = 0xff1c1a21;
    inline constexpr juce::uint32 launcherBottom = 0xff0e0d11;
    inline constexpr juce::uint32 launcherRule = 0xff232128;
    inline constexpr juce::uint32 launcherWhiteTop = 0xff45444b;
    inline constexpr juce::uint32 launcherBlackTop = 0xff1d1c21;
    // Even this darker end of the white pair is lighter than launcherBlackTop (1d1c21). The two
    // shades therefore never overlap in brightness, which keeps the two kinds of key apart.
    inline constexpr juce::uint32 launcherWhiteBottom = 0xff26252b;
    inline constexpr juce::uint32 launcherBlackBottom = 0xff060608;
    inline constexpr juce::uint32 launcherMeterWell = 0xff09080b;
    inline constexpr juce::uint32 meterYellow = 0xffffd34d;

    // Wavetable editor, filter editors and shared widgets
    inline constexpr juce::uint32 fftButtonOn = 0xff0a0c10;
    inline constexpr juce::uint32 filterDrag = 0xff3de8c4;
    inline constexpr juce::uint32 filterSpectrum = 0xff8fe36a;
    // There is no opaque remapGreen: the hue 9be06b exists only at alpha 115 and 89, in these two
    // words.
    inline constexpr juce::uint32 remapGreenAt115 = 0x739be06b;
    inline constexpr juce::uint32 remapGreenAt89 = 0x599be06b;
    inline constexpr juce::uint32 specOutputAt204 = 0xcc36c9e3;
    inline constexpr juce::uint32 learnGold = 0xffffc040;
    inline constexpr juce::uint32 stepKeyHighlighted = 0xff464a53;
    inline constexpr juce::uint32 stepKey = 0xff3a3d45;
    inline constexpr juce::uint32 entryField = 0xff101216;

    // Pieces the looks share: slider caps and slots, slotted screws, the windows' close button
    inline constexpr juce::uint32 sliderCapTop = 0xff6a6e78;
    inline constexpr juce::uint32 sliderCapBottom = 0xff202226;
    inline constexpr juce::uint32 sliderSlotEdge = 0xff1a1b1f;
    inline constexpr juce::uint32 screwLight = 0xff8a8f99;
    // WindowCloseButton::hoverRed takes its value from here, so this is the place to change the
    // close button's hover square.
    inline constexpr juce::uint32 closeHoverRed = 0xff9a131d;
    inline constexpr juce::uint32 screwDark = 0xff2a2c31;

    // The alert boxes' icons, JUCE's own: the warning triangle, the information and question disc
    inline constexpr juce::uint32 alertWarningIcon = 0x66ff2a00;
    // 0x66 is alpha 102, or 40 %. alertWarningIcon has the same alpha although its name doesn't
    // say so.
    inline constexpr juce::uint32 alertQuestionIconAt102 = 0x6600b0b9;
}

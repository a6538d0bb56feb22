// Checks of the asset pipeline: the art step refuses bad manifests with a message that names the
// file, the line and the culprit, and the assets the build made are complete and usable (every
// indexed file exists, pictures have the indexed size, clips are audible and not clipped).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The pipeline's scripts run from the source tree with the node, sox and soxi found on PATH,
// as the build runs them.
const std::string pipelineDir = std::string(BAGHCHE_SOURCE_DIR) + "/tools/pipeline";

// Wraps the text in single quotes so the shell takes it literally. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A status of -1 means that the command could not be started or that its shell did not exit
// normally.
struct RunResult {
    int status = -1;
    std::string output;
};

// Runs a command through the shell, keeping its exit status and everything it printed.
RunResult runCommand(const std::vector<std::string>& args)
{
    std::string cmd;
    for (const auto& a : args) cmd += quoted(a) + " ";
    // The redirection stays unquoted so that the shell acts on it. popen reads only standard
    // output, so without it error messages would never reach `output`.
    cmd += "2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    // The pipe has been read to its end by now, so the child cannot block on a full pipe while
    // pclose waits for it.
    int raw = pclose(pipe);
    // pclose gives a wait status, not an exit code: an exit with 3 arrives as 768 and has to be
    // unpacked.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

void writeFile(const fs::path& path, const std::string& text)
{
    // Makes missing parent folders first, so a test can write svg/ui/wide.svg although SetUp made
    // only svg.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, not an error. Callers count on that: pngSize then gives
// {0, 0} and a text search finds nothing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const fs::path& path)
{
    // The first 24 bytes are enough: an 8-byte signature, the chunk length, the chunk type at 12,
    // the width at 16 and the height at 20.
    std::string head = readFile(path).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0 || head.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        // Bytes are taken most significant first: 00 00 01 2C gives 0, 0, 1, then 1 * 256 + 44 =
        // 300. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into
        // the higher bits.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// A scratch folder per test, with a two-icon set standing in for the real emoji package.
class ArtStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // Parameterised tests are named like NamingFileLineAndCulprit/MissingIcon, and the slash
        // would make a nested folder. The suite name is not part of the path, so tests that may
        // run side by side need different names.
        std::replace(name.begin(), name.end(), '/', '_');
        // A space in the path keeps the step honest about quoting.
        dir = fs::temp_directory_path() / ("bg art test " + name);
        // A run that died before TearDown may have left files here, and old pictures would upset
        // the checks that a file does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir / "svg");
        // "tall" overrides the set's width of 32 with 16, so the set holds one square icon and one
        // of 1:2.
        writeFile(dir / "icons.json", R"({"prefix":"t","width":32,"height":32,"icons":{
            "dot":{"body":"<circle cx=\"16\" cy=\"16\" r=\"12\" fill=\"#f80\"/>"},
            "tall":{"body":"<rect width=\"16\" height=\"32\" fill=\"#08f\"/>","width":16}}})");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each call overwrites the same manifest and keeps the same output folder and fragment path,
    // so a second call within a test acts as a rebuild after an edit.
    RunResult runArt(const std::string& manifestText)
    {
        writeFile(dir / "group.art", manifestText);
        return runCommand({"node", pipelineDir + "/art.mjs", "--manifest", (dir / "group.art").string(),
                           "--icons", (dir / "icons.json").string(), "--svg-root", (dir / "svg").string(),
                           "--out", (dir / "out").string(), "--fragment", (dir / "frag" / "group.json").string()});
    }

    fs::path dir;
};

TEST_F(ArtStepTest, DrawsEachLineAtItsSizeAndIndexesIt)
{
    writeFile(dir / "svg" / "ui" / "wide.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="200" height="100" fill="red"/></svg>)");
    // The comment and the blank line must not count as entries, hence the three expected below.
    // Each size keeps its source's proportions: 40x40 from a square, 30x60 from 16x32, 120x60 from
    // 200x100.
    RunResult r = runArt("# comment\n"
                         "round   emoji:dot      40 40\n"
                         "\n"
                         "narrow  emoji:tall     30 60\n"
                         "banner  svg:ui/wide.svg 120 60\n");
    ASSERT_EQ(r.status, 0) << r.output;

    json fragment = json::parse(readFile(dir / "frag" / "group.json"));
    ASSERT_EQ(fragment.size(), 3u);
    const std::array<std::tuple<const char*, unsigned, unsigned>, 3> expected{
        {{"round", 40, 40}, {"narrow", 30, 60}, {"banner", 120, 60}}};
    for (const auto& [id, w, h] : expected) {
        ASSERT_TRUE(fragment.contains(id)) << id;
        EXPECT_EQ(fragment[id]["file"], std::string(id) + ".png");
        EXPECT_EQ(fragment[id]["width"], w);
        EXPECT_EQ(fragment[id]["height"], h);
        // Compares with the header of the picture itself, so a fragment that merely repeats the
        // manifest's numbers is not enough.
        EXPECT_EQ(pngSize(dir / "out" / (std::string(id) + ".png")), std::make_pair(w, h)) << id;
    }
}

TEST_F(ArtStepTest, DroppedLineRemovesItsPicture)
{
    ASSERT_EQ(runArt("a emoji:dot 10 10\nb emoji:dot 10 10\n").status, 0);
    // Has to hold before the second run, or the later absence of b.png would prove nothing.
    ASSERT_TRUE(fs::exists(dir / "out" / "b.png"));
    ASSERT_EQ(runArt("a emoji:dot 10 10\n").status, 0);
    EXPECT_FALSE(fs::exists(dir / "out" / "b.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "a.png"));
}

struct BadManifest {
    const char* name;
    const char* manifest;
    std::vector<std::string> mustSay;  // all of these appear in the error output
};

// GoogleTest finds this overload by argument type and shows the case name in its messages instead
// of a dump of the struct.
void PrintTo(const BadManifest& m, std::ostream* os) { *os << m.name; }

class ArtStepRejects : public ArtStepTest, public ::testing::WithParamInterface<BadManifest> {};

// A broken line stops the whole group before anything is drawn, so a build never ships half a group.
TEST_P(ArtStepRejects, NamingFileLineAndCulprit)
{
    const BadManifest& c = GetParam();
    // Needed only by the SquashedSvg case, which asks for 100x20 from a 50x50 view box. The other
    // cases ignore it.
    writeFile(dir / "svg" / "square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"/>)");
    RunResult r = runArt(c.manifest);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find((dir / "group.art").string()), std::string::npos) << r.output;
    for (const auto& s : c.mustSay) EXPECT_NE(r.output.find(s), std::string::npos) << "missing '" << s << "' in:\n" << r.output;
    EXPECT_FALSE(fs::exists(dir / "frag" / "group.json"));
    // Each manifest begins with a valid line called "fine". Its picture must be missing too, which
    // shows that the bad line was found before drawing began.
    EXPECT_FALSE(fs::exists(dir / "out" / "fine.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, ArtStepRejects,
    ::testing::Values(
        BadManifest{"MissingIcon", "fine emoji:dot 10 10\n# note\nlost emoji:no-such-animal 10 10\n",
                    {":3:", "no-such-animal", "'lost'"}},
        BadManifest{"MissingSvg", "fine emoji:dot 10 10\nlost svg:ui/nothing.svg 10 10\n", {":2:", "ui/nothing.svg"}},
        BadManifest{"SvgOutsideRoot", "fine emoji:dot 10 10\nsneak svg:../icons.json 10 10\n", {":2:", "../icons.json"}},
        BadManifest{"SquashedSvg", "fine emoji:dot 10 10\nflat svg:square.svg 100 20\n", {":2:", "square.svg", "100x20"}},
        BadManifest{"DuplicateId", "fine emoji:dot 10 10\nfine emoji:dot 20 20\n", {":2:", "'fine'", "line 1"}},
        BadManifest{"BadSize", "fine emoji:dot 10 10\nhuge emoji:dot 0 10\n", {":2:", "width '0'"}},
        BadManifest{"MissingField", "fine emoji:dot 10 10\nshort emoji:dot 10\n", {":2:", "3 field"}},
        BadManifest{"UnknownSource", "fine emoji:dot 10 10\nodd png:x.png 10 10\n", {":2:", "png:x.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One faulty list for a clip step. Fields in `text` are separated by tabs, and the first line is a
// valid one called "fine", as in the art cases.
struct BadClipList {
    const char* name;
    const char* step;  // voices.mjs or sounds.mjs
    const char* text;
    std::vector<std::string> mustSay;
};

void PrintTo(const BadClipList& c, std::ostream* os) { *os << c.name; }

class ClipStepRejects : public ArtStepTest, public ::testing::WithParamInterface<BadClipList> {};

// Voice and sound lists are checked whole before any clip is made, like art manifests.
TEST_P(ClipStepRejects, NamingFileLineAndCulprit)
{
    const BadClipList& c = GetParam();
    writeFile(dir / "group.tsv", c.text);
    std::vector<std::string> args{"node", pipelineDir + "/" + c.step, "--tsv", (dir / "group.tsv").string(),
                                  "--out", (dir / "out").string(), "--fragment", (dir / "frag.json").string()};
    // Only the sound step is given a recipe script. The conversion to std::string makes this
    // compare the text; two char pointers would be compared by address.
    if (std::string(c.step) == "sounds.mjs") {
        args.push_back("--recipes");
        args.push_back(pipelineDir + "/sound_recipes.sh");
    }
    RunResult r = runCommand(args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find((dir / "group.tsv").string()), std::string::npos) << r.output;
    for (const auto& s : c.mustSay) EXPECT_NE(r.output.find(s), std::string::npos) << "missing '" << s << "' in:\n" << r.output;
    EXPECT_FALSE(fs::exists(dir / "frag.json"));
    EXPECT_FALSE(fs::exists(dir / "out" / "fine.ogg"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ClipStepRejects,
    ::testing::Values(
        BadClipList{"VoiceLanguage", "voices.mjs", "fine\tfa\tسلام\nhallo\tde\tHallo\n", {":2:", "'de'"}},
        BadClipList{"VoiceNoText", "voices.mjs", "fine\tfa\tسلام\nquiet\tfa\n", {":2:", "tab-separated"}},
        BadClipList{"SoundRecipe", "sounds.mjs", "fine\t0.1\tpop\nboing\t0.2\tboing\n", {":2:", "'boing'"}},
        BadClipList{"SoundTune", "sounds.mjs", "fine\t0.1\tpop\njazz\t10\ttune jazz\n", {":2:", "'tune jazz'"}},
        BadClipList{"SoundLength", "sounds.mjs", "fine\t0.1\tpop\nlong\t600\tpop\n", {":2:", "'600'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the build made ----

json readIndex(const fs::path& path)
{
    std::ifstream in(path);
    if (!in) {
        // Records the failure but returns an empty object, so the caller goes on: its id checks
        // report each expected id as lacking and its loop over entries runs zero times.
        ADD_FAILURE() << "no index at " << path;
        return json::object();
    }
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        ADD_FAILURE() << path << " does not parse: " << e.what();
        return json::object();
    }
}

// Ids the scenes and code rely on; the pipeline must keep making each of them.
std::vector<std::string> expectedArtIds()
{
    std::vector<std::string> ids;
    // Numbers are padded to two digits: 9 gives animal09 and 10 gives animal10.
    for (int i = 1; i <= 24; ++i) ids.push_back((i < 10 ? "animal0" : "animal") + std::to_string(i));
    for (const char* a : {"bear", "cow", "dog", "elephant", "frog", "giraffe", "hippo", "rabbit", "monkey", "penguin", "horse",
                          "soon", "tiger"})
        ids.push_back(std::string("clinic_") + a);
    for (const char* u : {"logo", "train_engine", "train_car", "btn_close", "btn_home", "btn_settings", "btn_next", "btn_back",
                          "btn_instagram", "btn_rate", "btn_more", "btn_exit", "panel", "loading_frame", "loading_fill", "star",
                          "sparkle", "cloud", "grass", "sun", "bee_up", "bee_down"})
        ids.push_back(u);
    return ids;
}

// The counterpart for sound. The five music ids at the end are listed again in the clip test,
// which also limits their length.
std::vector<std::string> expectedAudioIds()
{
    std::vector<std::string> ids;
    for (int i = 0; i <= 8; ++i) ids.push_back("title" + std::to_string(i));
    for (const char* v : {"praise1", "praise2", "praise3", "praise4", "again1", "again2", "again3", "clinic_title", "pop", "click",
                          "sparkle", "snap", "whoosh", "splash", "squeak", "cut"})
        ids.push_back(v);
    for (const char* m : {"home_music", "lesson_music", "clinic_music", "salon_music", "game_music"}) ids.push_back(m);
    return ids;
}

const fs::path assetsDir{BAGHCHE_ASSETS_DIR};

TEST(BuiltArt, EveryIndexedPictureExistsAtItsSize)
{
    json index = readIndex(assetsDir / "art" / "index.json");
    // A one-way check: each expected id must be there, while further ids are allowed and go
    // through the same file checks below.
    for (const auto& id : expectedArtIds()) EXPECT_TRUE(index.contains(id)) << "art index lacks " << id;
    for (const auto& [id, entry] : index.items()) {
        // Stops the test here because the next lines read these keys without looking again.
        ASSERT_TRUE(entry.contains("file") && entry.contains("width") && entry.contains("height")) << id;
        fs::path file = assetsDir / "art" / entry["file"].get<std::string>();
        // pngSize gives {0, 0} for a file that is missing or no PNG, so this one comparison also
        // covers existence and format.
        EXPECT_EQ(pngSize(file), std::make_pair(entry["width"].get<unsigned>(), entry["height"].get<unsigned>())) << file;
    }
}

// Peak and RMS level in dB, read from `sox FILE -n stats`.
std::pair<double, double> levels(const fs::path& file)
{
    // With -n sox writes no audio and only measures. It prints the statistics on standard error,
    // which runCommand merges into the output.
    RunResult r = runCommand({"sox", file.string(), "-n", "stats"});
    std::smatch pk, rms;
    // Each pattern takes the first value after its label, either a number or -inf, which stands
    // for digital silence.
    std::regex pkRe(R"(Pk lev dB\s+(-?[\d.]+|-inf))"), rmsRe(R"(RMS lev dB\s+(-?[\d.]+|-inf))");
    if (r.status != 0 || !std::regex_search(r.output, pk, pkRe) || !std::regex_search(r.output, rms, rmsRe)) {
        ADD_FAILURE() << "sox could not measure " << file << ":\n" << r.output;
        // These values fail both limits in the clip test: 0 is not below -0.1, and -200 is not
        // above -40.
        return {0, -200};
    }
    auto num = [](const std::string& s) { return s == "-inf" ? -200.0 : std::stod(s); };
    return {num(pk[1]), num(rms[1])};
}

TEST(BuiltAudio, EveryIndexedClipIsAudibleUnclippedAndAsLongAsIndexed)
{
    json index = readIndex(assetsDir / "audio" / "index.json");
    for (const auto& id : expectedAudioIds()) EXPECT_TRUE(index.contains(id)) << "audio index lacks " << id;
    for (const auto& [id, entry] : index.items()) {
        ASSERT_TRUE(entry.contains("file") && entry.contains("seconds")) << id;
        fs::path file = assetsDir / "audio" / entry["file"].get<std::string>();
        ASSERT_TRUE(fs::exists(file)) << file;
        std::string magic = readFile(file).substr(0, 4);
        EXPECT_TRUE(magic == "OggS" || magic == "RIFF") << file << " is neither Ogg nor WAV";

        RunResult len = runCommand({"soxi", "-D", file.string()});
        // The index may differ from the measured length by a hundredth of a second: 1.256 s passes
        // for an indexed 1.25, 1.27 s does not.
        EXPECT_NEAR(std::stod(len.output), entry["seconds"].get<double>(), 0.01) << id;
        auto [peak, rms] = levels(file);
        // -0.1 dB is about 98.9% of full scale, so a clip that touches the maximum fails. The RMS
        // limit of -40 dB below is 1% of full scale.
        EXPECT_LT(peak, -0.1) << id << " reaches full scale";
        EXPECT_GT(rms, -40.0) << id << " is nearly silent";
    }
    for (const char* tune : {"home_music", "lesson_music", "clinic_music", "salon_music", "game_music"}) {
        // A missing tune has already been reported by the id check above, and reading its length
        // would only add a confusing second error.
        if (!index.contains(tune)) continue;
        double s = index[tune]["seconds"].get<double>();
        EXPECT_TRUE(s >= 8.0 && s <= 20.0) << tune << " loops every " << s << " s";
    }
}

TEST(BuiltCredits, NameTheEmojiSetItsLicenceAndTheVoices)
{
    // If the file is missing the text is empty, so each phrase is reported as lacking.
    std::string credits = readFile(assetsDir / "CREDITS.txt");
    for (const char* s : {"Fluent Emoji", "Microsoft", "MIT", "Permission is hereby granted", "espeak-ng", "Persian"})
        EXPECT_NE(credits.find(s), std::string::npos) << "CREDITS.txt lacks '" << s << "'";
}

}  // namespace

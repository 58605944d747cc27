// NIfTI-1 reading: the header is read and checked first, so only as many bytes as the
// header promises are ever decompressed (a corrupt or hostile file cannot make us inflate
// without bound).
#include "brain/nifti.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace anatome::content {
namespace {

// A NIfTI-1 header stores its own size in its first field, so this number is both the length to
// read and the value that field must hold.
constexpr size_t kHeaderSize = 348;
constexpr size_t kMinVoxOffset = 352;  // header plus the four extension bytes

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
  throw NiftiError(name + ": " + problem);
}

// Little helpers reading header fields in the file's byte order.
class HeaderView {
 public:
  HeaderView(const uint8_t* bytes, bool swap) : bytes_(bytes), swap_(swap) {}

  template <typename T>
  T get(size_t offset) const {
    // Copying through memcpy avoids a misaligned or wrongly typed pointer read. The caller must
    // keep offset + sizeof(T) within the header, as nothing here checks it.
    T value;
    std::memcpy(&value, bytes_ + offset, sizeof(T));
    if (swap_) value = swapped(value);
    return value;
  }

  // Reverses the bytes of any plain value, so a second call restores it. For example 348 is
  // 0x0000015C, and the same bytes read in the other order give 0x5C010000. One-byte types come
  // back unchanged because the loop runs zero times.
  template <typename T>
  static T swapped(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

 private:
  const uint8_t* bytes_;
  bool swap_;
};

// The checked header in the machine's own byte order. Only `swap` still concerns the file's order,
// and the voxel conversion needs it later.
struct Header {
  bool swap = false;
  glm::ivec3 size{0};
  size_t voxels = 0;
  int datatype = 0;
  size_t bytesPerVoxel = 0;
  size_t voxOffset = 0;
  float pixdim[4] = {0, 0, 0, 0};
  float slope = 0.0f, intercept = 0.0f;
  int qformCode = 0, sformCode = 0;
  float quatern[6] = {0, 0, 0, 0, 0, 0};  // b, c, d, x, y, z offsets
  float srow[3][4] = {};

  // One past the last voxel byte, counted from the start of the decompressed file. A 2 x 2 x 2
  // volume of 16-bit values at offset 352 ends at 352 + 8 * 2 = 368.
  size_t dataEnd() const { return voxOffset + voxels * bytesPerVoxel; }
};

struct TypeInfo {
  int code;
  size_t bytes;
};
// Datatype code and bytes per voxel. Each code here needs a matching case in convertVoxels, which
// has no default: a code listed only here would pass the header check and leave the values at
// zero.
constexpr TypeInfo kTypes[] = {{2, 1},    {4, 2},   {8, 4},    {16, 4},   {64, 8},
                               {256, 1},  {512, 2}, {768, 4},  {1024, 8}, {1280, 8}};

size_t bytesForType(int code) {
  for (const TypeInfo& t : kTypes)
    if (t.code == code) return t.bytes;
  // Zero is no valid voxel size, so parseHeader takes it to mean an unsupported type.
  return 0;
}

// Names types that kTypes leaves out, purely to make the error message more helpful.
std::string typeDescription(int code) {
  switch (code) {
    case 32: return "complex64";
    case 128: return "RGB24";
    case 1536: return "float128";
    case 1792: return "complex128";
    case 2048: return "complex256";
    case 2304: return "RGBA32";
    default: return "unknown";
  }
}

Header parseHeader(const uint8_t* bytes, size_t length, const std::string& name) {
  if (length < kHeaderSize)
    fail(name, "too short for a NIfTI-1 header (" + std::to_string(length) + " bytes)");
  Header h;
  int32_t sizeofHdr;
  std::memcpy(&sizeofHdr, bytes, 4);
  // The size field doubles as the byte order test: if it is 348 only after swapping, all later
  // multi-byte fields and the voxels are swapped too.
  if (sizeofHdr != static_cast<int32_t>(kHeaderSize)) {
    if (HeaderView::swapped(sizeofHdr) != static_cast<int32_t>(kHeaderSize))
      fail(name, "not a NIfTI-1 file (header size field is " + std::to_string(sizeofHdr) +
                     ", expected 348)");
    h.swap = true;
  }
  const HeaderView v(bytes, h.swap);

  // The magic is compared as four single bytes including the closing zero, so byte order does not
  // matter here.
  const char* magic = reinterpret_cast<const char*>(bytes + 344);
  if (std::memcmp(magic, "ni1\0", 4) == 0)
    fail(name, "is the header of a .hdr/.img pair; only single-file volumes (n+1) are read");
  if (std::memcmp(magic, "n+1\0", 4) != 0) fail(name, "bad magic (expected \"n+1\")");

  // Axes beyond the dimension count get size 1, so a 2D image of 64 x 64 becomes 64 x 64 x 1.
  // Counts above 3 are accepted, but the further dimensions are not read and only the first volume
  // is used.
  const int dims = v.get<int16_t>(40);
  if (dims < 1 || dims > 7)
    fail(name, "dimension count dim[0] is " + std::to_string(dims) + ", expected 1 to 7");
  for (int axis = 0; axis < 3; ++axis) {
    const int n = axis < dims ? v.get<int16_t>(42 + 2 * axis) : 1;
    if (n < 1)
      fail(name, "dim[" + std::to_string(axis + 1) + "] is " + std::to_string(n) +
                     ", expected at least 1");
    h.size[axis] = n;
  }
  // The cast on the first factor makes the whole product size_t. Three 16-bit sizes can reach
  // about 2^45, which would overflow int before the limit is tested.
  h.voxels = static_cast<size_t>(h.size.x) * h.size.y * h.size.z;
  if (h.voxels > kMaxNiftiVoxels)
    fail(name, "volume of " + std::to_string(h.voxels) + " voxels is larger than the limit of " +
                   std::to_string(kMaxNiftiVoxels));

  h.datatype = v.get<int16_t>(70);
  h.bytesPerVoxel = bytesForType(h.datatype);
  if (h.bytesPerVoxel == 0)
    fail(name, "datatype " + std::to_string(h.datatype) + " (" + typeDescription(h.datatype) +
                   ") is not supported");
  // The header states the voxel width twice, by type and in bits. A disagreement is refused rather
  // than guessing which one describes the data.
  const int bitpix = v.get<int16_t>(72);
  if (bitpix != static_cast<int>(h.bytesPerVoxel * 8))
    fail(name, "bitpix " + std::to_string(bitpix) + " does not match datatype " +
                   std::to_string(h.datatype));

  for (int i = 0; i < 4; ++i) h.pixdim[i] = v.get<float>(76 + 4 * i);
  // The format stores this offset as a float. It must be shown finite, in range and whole before
  // the cast, since converting NaN or an out-of-range float to an integer is undefined.
  const float voxOffset = v.get<float>(108);
  if (!std::isfinite(voxOffset) || voxOffset < static_cast<float>(kMinVoxOffset) ||
      voxOffset > static_cast<float>(std::numeric_limits<int32_t>::max()) ||
      voxOffset != std::floor(voxOffset))
    fail(name, "voxel data offset " + std::to_string(voxOffset) +
                   " is not a whole number of at least 352");
  h.voxOffset = static_cast<size_t>(voxOffset);

  h.slope = v.get<float>(112);
  h.intercept = v.get<float>(116);
  h.qformCode = v.get<int16_t>(252);
  h.sformCode = v.get<int16_t>(254);
  for (int i = 0; i < 6; ++i) h.quatern[i] = v.get<float>(256 + 4 * i);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) h.srow[r][c] = v.get<float>(280 + 16 * r + 4 * c);
  return h;
}

// Gives a usable voxel size for any input: zero, negative, infinite and NaN all become 1 mm.
float positiveOrOne(float value) {
  return std::isfinite(value) && value > 0.0f ? value : 1.0f;
}

// The qform transform (NIfTI-1 method 2): a rotation from the quaternion (b, c, d), the
// voxel sizes with the handedness factor pixdim[0], and the offsets.
glm::dmat4 qformMatrix(const Header& h, glm::vec3 spacing) {
  double b = h.quatern[0], c = h.quatern[1], d = h.quatern[2];
  // Only b, c and d are stored; a follows from the quaternion having length 1. With (0, 0, 1) a is
  // 0, and the matrix below is a half turn about z: x and y change sign while z stays.
  double a = 1.0 - (b * b + c * c + d * d);
  if (a < 1e-7) {  // the quaternion lies on the unit sphere's boundary: a is 0
    // The squares sum to nearly 1 or more in this branch, so the norm cannot be zero. Dividing by
    // it also repairs a quaternion that rounding made slightly too long.
    const double norm = std::sqrt(b * b + c * c + d * d);
    b /= norm, c /= norm, d /= norm;
    a = 0.0;
  } else {
    a = std::sqrt(a);
  }
  // A negative pixdim[0] mirrors the k axis, which a rotation alone cannot express. Zero counts as
  // +1.
  const double qfac = h.pixdim[0] < 0.0f ? -1.0 : 1.0;
  const double r[3][3] = {
      {a * a + b * b - c * c - d * d, 2 * (b * c - a * d), 2 * (b * d + a * c)},
      {2 * (b * c + a * d), a * a + c * c - b * b - d * d, 2 * (c * d - a * b)},
      {2 * (b * d - a * c), 2 * (c * d + a * b), a * a + d * d - c * c - b * b}};
  const double scale[3] = {spacing.x, spacing.y, qfac * spacing.z};
  glm::dmat4 m(1.0);
  for (int row = 0; row < 3; ++row) {
    // glm indexes by column first, so r[row][col] lands in m[col][row], and each voxel axis scales
    // its whole column.
    for (int col = 0; col < 3; ++col) m[col][row] = r[row][col] * scale[col];
    m[3][row] = h.quatern[3 + row];
  }
  return m;
}

void setTransform(const Header& h, NiftiVolume& volume, const std::string& name) {
  // The sform wins when both codes are set, then the qform, then plain voxel sizes. The last two
  // read volume.spacing, so it has to be filled in before this call.
  if (h.sformCode > 0) {
    glm::dmat4 m(1.0);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) {
        if (!std::isfinite(h.srow[row][col])) fail(name, "sform holds a value that is not finite");
        m[col][row] = h.srow[row][col];
      }
    // A zero determinant would flatten the volume onto a plane or line and leave the matrix
    // without an inverse.
    if (std::abs(glm::determinant(glm::dmat3(m))) < 1e-12) fail(name, "sform is singular");
    volume.voxelToWorld = m;
    volume.transformCode = h.sformCode;
  } else if (h.qformCode > 0) {
    for (float q : h.quatern)
      if (!std::isfinite(q)) fail(name, "qform holds a value that is not finite");
    volume.voxelToWorld = qformMatrix(h, volume.spacing);
    volume.transformCode = h.qformCode;
  } else {
    glm::dmat4 m(1.0);
    // With neither transform given, voxel (0, 0, 0) sits at the world origin and the axes are only
    // scaled; transformCode keeps its 0 to show this.
    for (int axis = 0; axis < 3; ++axis) m[axis][axis] = volume.spacing[axis];
    volume.voxelToWorld = m;
  }
}

// Fills `out` to its existing size, so the caller must have resized it and checked that `data`
// holds that many values. Integers beyond 2^24 are rounded to the nearest float: 16777217 becomes
// 16777216.
template <typename T>
void convert(const uint8_t* data, bool swap, std::vector<float>& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    T value;
    std::memcpy(&value, data + i * sizeof(T), sizeof(T));
    if (swap) value = HeaderView::swapped(value);
    out[i] = static_cast<float>(value);
  }
}

void convertVoxels(const Header& h, const uint8_t* data, std::vector<float>& out) {
  switch (h.datatype) {
    case 2: convert<uint8_t>(data, h.swap, out); break;
    case 4: convert<int16_t>(data, h.swap, out); break;
    case 8: convert<int32_t>(data, h.swap, out); break;
    case 16: convert<float>(data, h.swap, out); break;
    case 64: convert<double>(data, h.swap, out); break;
    case 256: convert<int8_t>(data, h.swap, out); break;
    case 512: convert<uint16_t>(data, h.swap, out); break;
    case 768: convert<uint32_t>(data, h.swap, out); break;
    case 1024: convert<int64_t>(data, h.swap, out); break;
    case 1280: convert<uint64_t>(data, h.swap, out); break;
  }
}

NiftiVolume buildVolume(const Header& h, const std::vector<uint8_t>& bytes,
                        const std::string& name) {
  // This check must come before the conversion, which reads without bounds tests. Bytes past the
  // end, such as later volumes, are ignored.
  if (bytes.size() < h.dataEnd())
    fail(name, "voxel data ends early: the header promises " + std::to_string(h.dataEnd()) +
                   " bytes, the file holds " + std::to_string(bytes.size()));
  NiftiVolume volume;
  volume.size = h.size;
  volume.datatype = h.datatype;
  for (int axis = 0; axis < 3; ++axis) volume.spacing[axis] = positiveOrOne(h.pixdim[axis + 1]);
  setTransform(h, volume, name);
  volume.values.resize(h.voxels);
  convertVoxels(h, bytes.data() + h.voxOffset, volume.values);
  // A slope of 0 (or not a number) means the values are stored unscaled.
  if (std::isfinite(h.slope) && h.slope != 0.0f) {
    const float intercept = std::isfinite(h.intercept) ? h.intercept : 0.0f;
    // With slope 0.5 and intercept 10 a stored 4 becomes 12. The identity case skips the pass over
    // the voxels.
    if (h.slope != 1.0f || intercept != 0.0f)
      for (float& value : volume.values) value = value * h.slope + intercept;
  }
  return volume;
}

// Lets unique_ptr close the file on every way out, including when a check throws.
struct GzCloser {
  void operator()(gzFile file) const { gzclose(file); }
};

// Reads up to `count` more bytes into `out`; fewer at the end of the file.
void readMore(gzFile file, size_t count, std::vector<uint8_t>& out, const std::string& name) {
  // Growing by at most 16 MiB at a time ties memory to the data that really arrives: a short file
  // with a huge promised size fails after one chunk. It also keeps each request within the range
  // of gzread's int result.
  constexpr size_t kChunk = size_t{1} << 24;
  while (count > 0) {
    const size_t want = std::min(count, kChunk);
    const size_t at = out.size();
    out.resize(at + want);
    const int got = gzread(file, out.data() + at, static_cast<unsigned>(want));
    if (got < 0) {
      int code = 0;
      const char* message = gzerror(file, &code);
      fail(name, std::string("cannot be decompressed: ") + (message ? message : "zlib error"));
    }
    // Drops the part of the chunk that was not filled. A short read is no error here; the callers
    // notice it when they compare lengths.
    out.resize(at + static_cast<size_t>(got));
    if (static_cast<size_t>(got) < want) return;
    count -= want;
  }
}

}  // namespace

NiftiVolume parseNifti(const std::vector<uint8_t>& bytes, const std::string& name) {
  const Header header = parseHeader(bytes.data(), bytes.size(), name);
  return buildVolume(header, bytes, name);
}

NiftiVolume readNifti(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // The error_code overload keeps filesystem errors from throwing their own type; they end up as a
  // NiftiError, as does a directory.
  if (!std::filesystem::is_regular_file(file, ec)) fail(name, "no such file");
  std::unique_ptr<gzFile_s, GzCloser> in(gzopen(name.c_str(), "rb"));
  if (!in) fail(name, "cannot be opened");
  // zlib accepts a new buffer size only before the first read.
  gzbuffer(in.get(), 1 << 17);

  std::vector<uint8_t> bytes;
  readMore(in.get(), kHeaderSize, bytes, name);
  const Header header = parseHeader(bytes.data(), bytes.size(), name);
  // The header check guarantees that exactly 348 bytes are held and that the data starts at 352 or
  // later, so this subtraction cannot wrap. The bytes between header and voxels are read along,
  // keeping offsets counted from the file's start.
  readMore(in.get(), header.dataEnd() - bytes.size(), bytes, name);
  return buildVolume(header, bytes, name);
}

}  // namespace anatome::content

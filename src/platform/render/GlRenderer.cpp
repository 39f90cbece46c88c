// The GL side of the renderer. The shaders are written once in the GLSL ES 3.00
// subset; only the version line differs between desktop GL 3.3 core and ES 3.0.
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace platform {

namespace {

// The lit shader comes in variants: POINT_LIGHTS (a constant loop bound, as a
// software renderer runs every iteration of a loop with a variable bound),
// PER_PIXEL lighting or lighting at the vertices (cheap; the merged rooms are
// tessellated finely enough for it), SHADOWS, and TEXTURED (untextured
// materials skip the texture fetch). Lit at the vertices, the colour, the light
// and the fog are folded into a product and a sum per vertex, so a pixel costs
// one texture fetch and a multiply-add.
const char* LitCommon = R"(
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
uniform int uLit;
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform vec3 uFogColor;
vec3 PointLights(vec3 world, vec3 n) {
  vec3 light = vec3(0.0);
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPositionRange[i].xyz - world;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * (fall * fall) * max(dot(n, d / max(dist, 0.0001)), 0.0);
  }
#endif
  return light;
}
float FogAmount(vec3 world) {
  return clamp((length(world - uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
}
)";

// Splits the lit equation so that the pixel only has to compute texel * vShade + vAdd. Fog blends
// the lit colour towards the fog colour, so the lit part is scaled by (1 - fog) here and the rest,
// emission mixed with fog colour, goes into vAdd. Sunlight travels apart in vSunShade when shadows
// are on, because the shadow is looked up per pixel and must dim the sun alone. Normals go through
// mat3(uModel), which is exact for rotations and even scales.
const char* LitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uUvScale;
#if TEXTURED
out vec2 vUv;
#endif
#if PER_PIXEL
out vec4 vColor;
out vec3 vWorld;
out vec3 vNormal;
#else
out vec4 vShade;  // colour times light, less the fog; alpha
out vec3 vAdd;    // emission and fog
#if SHADOWS
out vec3 vSunShade;
#endif
#endif
#if SHADOWS
out vec4 vShadow;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if TEXTURED
  vUv = aUv * uUvScale;
#endif
#if PER_PIXEL
  vColor = uBaseColor * aColor;
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
#else
  vec4 albedo = uBaseColor * aColor;
  vec3 n = normalize(mat3(uModel) * aNormal);
  vec3 light = vec3(1.0);
  vec3 sun = vec3(0.0);
  if (uLit != 0) {
    light = uAmbient + PointLights(world.xyz, n);
    sun = uSunColor * max(dot(n, -uSunDirection), 0.0);
  }
  float fog = FogAmount(world.xyz);
#if SHADOWS
  vShade = vec4(albedo.rgb * light * (1.0 - fog), albedo.a);
  vSunShade = albedo.rgb * sun * (1.0 - fog);
#else
  vShade = vec4(albedo.rgb * (light + sun) * (1.0 - fog), albedo.a);
#endif
  vAdd = mix(uEmissive, uFogColor, fog);
#endif
#if SHADOWS
  vShadow = uShadowMatrix * world;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Must give the same picture terms as LitVertex prepares: the per-pixel branch does the whole
// equation, the other only adds the shadowed sun to the shade. Shadow() counts points outside the
// shadow box, or beyond its far end, as fully lit, so the world past the map's edge does not turn
// dark. With uLit at 0 the light is plain white and the base colour shows unchanged.
const char* LitFragment = R"(
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
#if TEXTURED
in vec2 vUv;
#endif
#if PER_PIXEL
in vec4 vColor;
in vec3 vWorld;
in vec3 vNormal;
#else
in vec4 vShade;
in vec3 vAdd;
#if SHADOWS
in vec3 vSunShade;
#endif
#endif
#if SHADOWS
in vec4 vShadow;
#endif
layout(location = 0) out vec4 oColor;
float Shadow() {
#if SHADOWS
  vec3 s = vShadow.xyz / vShadow.w;
  if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) return texture(uShadowMap, s);
#endif
  return 1.0;
}
void main() {
#if TEXTURED
  vec4 texel = texture(uTexture, vUv);
#else
  vec4 texel = vec4(1.0);
#endif
#if PER_PIXEL
  vec4 albedo = vColor * texel;
  vec3 light = vec3(1.0);
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    light = uAmbient + PointLights(vWorld, n) + uSunColor * max(dot(n, -uSunDirection), 0.0) * Shadow();
  }
  oColor = vec4(mix(albedo.rgb * light + uEmissive, uFogColor, FogAmount(vWorld)), albedo.a);
#else
  vec3 shade = vShade.rgb;
#if SHADOWS
  shade += vSunShade * Shadow();
#endif
  oColor = vec4(texel.rgb * shade + vAdd, texel.a * vShade.a);
#endif
}
)";

// Has to place vertices as the lit shader does, model matrix first, or shadows would come loose
// from the things that cast them.
const char* DepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

// The shadow framebuffer has no colour attachment, so this output goes nowhere; the depth written
// by the rasteriser is the result.
const char* DepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Positions arrive ready for uViewProjection, with no model matrix: world space for the effects,
// window pixels for the interface. Normals are not read, so location 1 is left out while the other
// locations still match SetupVertexLayout.
const char* UnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The vertex colour tints the texture and its alpha multiplies the texture's alpha, which the
// blend function then uses.
const char* UnlitFragment = R"(
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

// Plain-colour interface quads: no texture to sample.
const char* ColorFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Builds one oversized triangle from the vertex number alone, with no vertex buffer. Vertices 0, 1
// and 2 give p = (0,0), (2,0) and (0,2), thus clip positions (-1,-1), (3,-1) and (-1,3). The part
// inside the window has texture coordinates from 0 to 1.
const char* CompositeVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With blur b the result is (1 - b) of the scene plus b of the history; at 0 the history is not
// fetched, so any texture may be bound there. The overlay goes over the blended colour by its
// alpha, and the output alpha is 1 whatever the scene held.
const char* CompositeFragment = R"(
uniform sampler2D uScene;
uniform sampler2D uHistory;
uniform float uBlur;
uniform vec4 uOverlay;
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uBlur > 0.0) c = mix(c, texture(uHistory, vUv).rgb, uBlur);
  oColor = vec4(mix(c, uOverlay.rgb, uOverlay.a), 1.0);
}
)";

// Nearest upscale: a plain textured rectangle over the whole window, two
// triangles with the scene's corners as texture coordinates. The software
// rasteriser draws this for less processor time than a full-screen triangle
// whose pixels fetch their scene pixel by position.
const char* BlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
)";
// The filter is decided outside the shader: FinishFrame binds the nearest sampler over the
// texture's own linear filtering.
const char* BlitFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uScene, vUv); }
)";

// Returns the shader name, or 0 after logging the driver's message and deleting the shader. The
// log is cut to the 2048 bytes of the buffer.
GLuint Compile(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("shader does not compile: ", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Puts the version line, the precision and the defines before each stage's source, in that order,
// since GLSL demands #version ahead of everything else and the #if lines need their macros
// defined. Returns 0 if a stage fails to compile or the program fails to link.
GLuint Link(bool gles, const std::string& vertex, const std::string& fragment, const std::string& defines = "") {
  std::string header = gles ? "#version 300 es\n" : "#version 330 core\n";
  header += "precision highp float;\nprecision highp int;\n" + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
  if (!vs || !fs) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps its attached shaders alive; deleting them here only gives up our names, so
  // they vanish together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("shader program does not link: ", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Call with the vertex array and its GL_ARRAY_BUFFER bound: glVertexAttribPointer records the
// buffer bound at that moment into the vertex array. Refilling the same buffer later with
// glBufferData therefore needs no second call. Locations 0 to 3 must agree with the layout
// qualifiers in the shaders above.
void SetupVertexLayout() {
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// The next smaller level of a mipmap chain: each pixel the mean of the 2 x 2
// pixels it covers (the last row or column repeated on odd sizes).
PixelImage HalfSize(const PixelImage& image) {
  // A side never drops below 1, so a 4 x 1 image becomes 2 x 1 and then 1 x 1.
  PixelImage half{std::max(1, image.width / 2), std::max(1, image.height / 2), {}};
  half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
  auto at = [&](int x, int y, int c) {
    // The clamp comes into play when a side is already 1: for a 4 x 1 image, row 1 is read as row
    // 0 again, and the mean stays right.
    x = std::min(x, image.width - 1);
    y = std::min(y, image.height - 1);
    return static_cast<int>(image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c]);
  };
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        // Adding 2 rounds to the nearest value: 255 + 255 + 255 + 254 = 1019 gives 1021 / 4 = 255.
        // The largest sum, 1020, also gives 255, so the cast to a byte cannot overflow.
        half.pixels[(static_cast<size_t>(y) * half.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return half;
}

// The mipmap levels are made here and uploaded, not made by glGenerateMipmap:
// Mesa's software renderer makes them by drawing into the texture, and a texture
// made that way during a frame made every later frame's first draw sampling it
// wait until the rasteriser had finished all frames in flight (6 ms a frame).
GLuint MakeTexture(const PixelImage& image, bool repeat, bool mipmaps) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  int levels = 1;
  // Halves down to 1 x 1, each level made from the one before. A 128 pixel square gets seven more
  // levels, 64 to 1, so levels ends at 8 and the highest level number is 7.
  if (mipmaps) {
    PixelImage level = image;
    while (level.width > 1 || level.height > 1) {
      level = HalfSize(level);
      glTexImage2D(GL_TEXTURE_2D, levels++, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.pixels.data());
    }
  }
  // Names the last level uploaded, so GL does not expect further ones when it judges the texture
  // complete or picks a level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With mipmaps, GL filters linearly inside the one closest level rather than between two, which
  // costs half the texel reads. A mipmap filter on a texture with a single level of a larger chain
  // would leave it unusable, hence the choice.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  return texture;
}

// Sets a matrix on the program in use, so glUseProgram must come first. The 16 floats go up
// untransposed, as GL's column order expects. A uniform absent from the program has location -1
// and is passed over.
void Upload(const float* m, GLint location) {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

}  // namespace

// Holds every GL object of the renderer and the helpers that fill them, in the order a frame uses
// them: targets, batch uploads, shadows, passes. The helpers assume the target's context is
// current and leave GL bindings behind, so each step sets the state it depends on. A value of 0
// for an object name means it has not been made yet.
struct GlRenderer::State {
  FrameFinish pending;  // a drawn scene still to be brought to the window
  bool hasPending = false;
  RenderTarget* target = nullptr;
  bool gles = false;
  bool presentLater = false;  // a software renderer: the swap waits for the whole queue
  // Set by Present when the swap is put off, and carried out at the start of the next Draw.
  bool swapDue = false;
  bool ok = false;

  // One compiled variant with its uniform locations. A location is -1 when the variant does not
  // use that uniform, for instance the shadow matrix without SHADOWS; GL ignores writes to -1, so
  // the callers set them all without asking.
  struct Lit {
    GLuint program = 0;
    GLint model, viewProjection, shadowMatrix, uvScale, baseColor, emissive, texture, lit, ambient, sunDirection,
        sunColor, pointPositionRange, pointColor, cameraPosition, fogColor, fogRange, shadowMap;
  };
  // Keyed as SelectLit computes it. Failed variants are kept too, with program 0, so a broken
  // shader is compiled and logged once and not at every draw.
  std::map<int, Lit> litVariants;
  Lit lit;  // the variant of the pass being drawn

  // The lit program for a number of point lights, lighting mode, shadows and
  // texturing; compiled on first use.
  bool SelectLit(int pointLights, bool perPixel, bool shadows, bool textured) {
    // The three flags fill the values 0 to 7 and the light count starts at 8, so no two variants
    // share a key: 3 lights, per pixel, no shadows, textured gives 24 + 4 + 0 + 1 = 29.
    int key = pointLights * 8 + (perPixel ? 4 : 0) + (shadows ? 2 : 0) + (textured ? 1 : 0);
    auto found = litVariants.find(key);
    if (found == litVariants.end()) {
      std::string defines = "#define POINT_LIGHTS " + std::to_string(pointLights) + "\n#define PER_PIXEL " +
                            (perPixel ? "1" : "0") + "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
      Lit variant;
      // The common part goes in front of both stages, as lighting and fog may run in either. The
      // defines land ahead of it in Link, which is what lets its POINT_LIGHTS test work.
      variant.program = Link(gles, std::string(LitCommon) + LitVertex, std::string(LitCommon) + LitFragment, defines);
      GLuint p = variant.program;
      auto at = [p](const char* name) { return p ? glGetUniformLocation(p, name) : -1; };
      variant.model = at("uModel");
      variant.viewProjection = at("uViewProjection");
      variant.shadowMatrix = at("uShadowMatrix");
      variant.uvScale = at("uUvScale");
      variant.baseColor = at("uBaseColor");
      variant.emissive = at("uEmissive");
      variant.texture = at("uTexture");
      variant.lit = at("uLit");
      variant.ambient = at("uAmbient");
      variant.sunDirection = at("uSunDirection");
      variant.sunColor = at("uSunColor");
      variant.pointPositionRange = at("uPointPositionRange");
      variant.pointColor = at("uPointColor");
      variant.cameraPosition = at("uCameraPosition");
      variant.fogColor = at("uFogColor");
      variant.fogRange = at("uFogRange");
      variant.shadowMap = at("uShadowMap");
      found = litVariants.emplace(key, variant).first;
    }
    // A copy, so lit stays usable on its own; it is replaced at every selection and must not be
    // kept across a change of material.
    lit = found->second;
    return lit.program != 0;
  }

  // What a camera pass sets in every lit program it uses.
  struct PassUniforms {
    int pointLights = 0;
    bool perPixel = false, shadows = false;
    Matrix4x4 viewProjection, shadowMatrix;
    Vector3 ambient, sunDirection, sunColor, cameraPosition, fogColor;
    // Room for the 8 lights of the shader's arrays, four floats for position and range, three for
    // the colour. Slots past pointLights stay zero and are not read, because the loop in the
    // shader stops at its compiled count.
    float positionRange[32] = {}, colors[24] = {};
    float fogStart = 0, fogEnd = 0;
  };
  PassUniforms passUniforms;
  // Goes up by one per camera pass and is 1 or more once a pass draws, so the 0 a new programPass
  // entry starts with never passes for current.
  int64_t passSerial = 0;
  std::map<GLuint, int64_t> programPass;  // the pass whose uniforms each program holds
  // Spares repeated glUseProgram calls within a pass. It knows only of the switches made in
  // UseLit, which is why DrawPass sets it back to 0 after other code has used other programs.
  GLuint currentProgram = 0;

  // Makes the pass's lit program (textured or not) current, its pass uniforms set.
  bool UseLit(bool textured) {
    // Uniform values belong to a program and survive a switch away from it. Going back and forth
    // between textured and untextured materials thus costs a glUseProgram each time, while the
    // pass values are sent once per program and pass.
    const PassUniforms& u = passUniforms;
    if (!SelectLit(u.pointLights, u.perPixel, u.shadows, textured)) return false;
    if (currentProgram != lit.program) {
      glUseProgram(lit.program);
      currentProgram = lit.program;
    }
    int64_t& serial = programPass[lit.program];
    if (serial == passSerial) return true;
    // Marked before the uploads below, which cannot fail in a way that would call for a second
    // try.
    serial = passSerial;
    Upload(&u.viewProjection.m[0][0], lit.viewProjection);
    Upload(&u.shadowMatrix.m[0][0], lit.shadowMatrix);
    glUniform3f(lit.ambient, u.ambient.x, u.ambient.y, u.ambient.z);
    glUniform3f(lit.sunDirection, u.sunDirection.x, u.sunDirection.y, u.sunDirection.z);
    glUniform3f(lit.sunColor, u.sunColor.x, u.sunColor.y, u.sunColor.z);
    glUniform4fv(lit.pointPositionRange, 8, u.positionRange);
    glUniform3fv(lit.pointColor, 8, u.colors);
    glUniform3f(lit.cameraPosition, u.cameraPosition.x, u.cameraPosition.y, u.cameraPosition.z);
    glUniform3f(lit.fogColor, u.fogColor.x, u.fogColor.y, u.fogColor.z);
    glUniform2f(lit.fogRange, u.fogStart, u.fogEnd);
    // Unit 0 carries the material's texture and unit 1 the shadow map. The two samplers have
    // different types, and GL refuses to draw when such samplers point at the same unit.
    glUniform1i(lit.texture, 0);
    glUniform1i(lit.shadowMap, 1);
    return true;
  }
  GLuint depthProgram = 0;
  GLint depthModel = -1, depthViewProjection = -1;
  GLuint unlitProgram = 0;
  GLint unlitViewProjection = -1, unlitTexture = -1;
  GLuint compositeProgram = 0;
  GLuint blitProgram = 0, nearestSampler = 0;
  GLuint colorProgram = 0;
  GLint colorViewProjection = -1;
  GLint blitScene = -1;
  GLint compositeScene = -1, compositeHistory = -1, compositeBlur = -1, compositeOverlay = -1;

  // The stream pair takes vertices that are sent anew for each use; emptyVao has no attributes and
  // serves draws that make their vertices from gl_VertexID.
  GLuint streamVao = 0, streamVbo = 0, emptyVao = 0;
  GLuint atlas = 0;
  // Made on first use and kept until the renderer goes.
  std::map<TexturePattern, GLuint> textures;

  // Serves two caches. Scene meshes use all the fields; the batch buffers use the three names and
  // count, as they are refilled every frame and need neither version nor age.
  struct CachedMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei count = 0;
    int64_t lastUsed = 0;
  };
  std::map<uint64_t, CachedMesh> meshes;
  // Counts calls to Draw, not time; mesh ages are measured in it.
  int64_t frame = 0;
  // The frame's small-mesh batches, each sent once and drawn from there by the
  // shadow map and the pass: one buffer pair per batch, kept across frames.
  std::vector<CachedMesh> batchBuffers;
  // For each pass, the slot in batchBuffers of its first batch: passes with 3 and 2 batches give 0
  // and 3. Rebuilt by UploadBatches and read by DrawBatch.
  std::vector<size_t> firstBatchOfPass;

  // The world is drawn into `scene` (optionally through `msaa`) at the render size.
  PixelSize renderSize;
  // The count after the driver's limit is applied; 0 means the scene is drawn straight into its
  // texture.
  int samples = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // A second scene target: one frame's scene is drawn while the other's is still
  // on its way to the window.
  GLuint spareFbo = 0, spareColor = 0, spareDepth = 0;
  // There is one multisampled target for both scene targets, so a frame must be resolved out of it
  // before the next one is drawn.
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  // Two images that take turns: the blur reads the older while writing the other, since a texture
  // may not be sampled while it is being drawn into.
  GLuint historyFbo[2] = {0, 0}, historyColor[2] = {0, 0};
  int historyIndex = 0;
  bool historyValid = false;
  int shadowSize = 0;
  GLuint shadowFbo = 0, shadowMap = 0;

  // Cleared at the start of Draw, before the previous frame is finished there, so that frame's
  // window copy and interface count towards the new one. Shadow draws add to drawCalls but not to
  // triangles.
  int drawCalls = 0;
  int triangles = 0;

  GLuint Texture(TexturePattern pattern) {
    auto found = textures.find(pattern);
    if (found != textures.end()) return found->second;
    // No pattern stands for a single white pixel, which leaves the colour it is multiplied with as
    // it was.
    PixelImage image = pattern == TexturePattern::None ? PixelImage{1, 1, {255, 255, 255, 255}} : GenerateTexture(pattern, 128);
    GLuint texture = MakeTexture(image, true, pattern != TexturePattern::None);
    textures[pattern] = texture;
    return texture;
  }

  struct UploadedInterfaceTexture {
    GLuint texture = 0;
    uint64_t version = 0;
  };
  std::map<int, UploadedInterfaceTexture> interfaceTextures;

  // The GL copy of an interface texture, uploaded again when the image changed.
  GLuint InterfaceTextureFor(int id, const std::map<int, InterfaceTexture>& images) {
    // Id 0 and ids without an image fall back to the atlas, so the caller always has a texture to
    // bind. For a known id, the version decides whether the GL copy still holds the current image.
    auto image = images.find(id);
    if (id == 0 || image == images.end()) return atlas;
    UploadedInterfaceTexture& uploaded = interfaceTextures[id];
    if (uploaded.texture && uploaded.version == image->second.version) return uploaded.texture;
    // A changed image gets a new texture, not an update in place, so its size may change as well.
    if (uploaded.texture) glDeleteTextures(1, &uploaded.texture);
    uploaded.texture = MakeTexture(image->second.image, false, false);
    uploaded.version = image->second.version;
    return uploaded.texture;
  }

  void BuildAtlas() {
    // Starts all white, and the loop leaves cell 0 alone, so that quarter serves plain-coloured
    // quads.
    PixelImage atlasImage{256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)};
    const TexturePattern cells[4] = {TexturePattern::None, TexturePattern::Glow, TexturePattern::MuzzleFlash,
                                     TexturePattern::Smoke};
    for (int c = 1; c < 4; ++c) {
      PixelImage cell = GenerateTexture(cells[c], 128);
      // Cells are numbered along the rows: 1 goes to (128, 0), 2 to (0, 128) and 3 to (128, 128).
      // The copy goes row by row, 512 bytes each, as a row of the atlas is twice as wide as a row
      // of the cell.
      int ox = (c % 2) * 128, oy = (c / 2) * 128;
      for (int y = 0; y < 128; ++y)
        std::copy_n(&cell.pixels[static_cast<size_t>(y) * 128 * 4], 128 * 4,
                    &atlasImage.pixels[(static_cast<size_t>(oy + y) * 256 + ox) * 4]);
    }
    // Clamped and without mipmaps: in the small levels, filtering would mix neighbouring cells
    // into each other.
    atlas = MakeTexture(atlasImage, false, false);
  }

  // GL skips the name 0 when deleting, so this also works before the first targets exist or
  // without multisampling. Setting the names to 0 afterwards makes a second call harmless. The
  // shadow map is not among them, as its size changes on its own.
  void DeleteTargets() {
    GLuint fbos[] = {sceneFbo, spareFbo, msaaFbo, historyFbo[0], historyFbo[1]};
    glDeleteFramebuffers(5, fbos);
    GLuint textures2[] = {sceneColor, spareColor, historyColor[0], historyColor[1]};
    glDeleteTextures(4, textures2);
    GLuint rbs[] = {sceneDepth, spareDepth, msaaColor, msaaDepth};
    glDeleteRenderbuffers(4, rbs);
    sceneFbo = spareFbo = msaaFbo = historyFbo[0] = historyFbo[1] = 0;
    sceneColor = spareColor = historyColor[0] = historyColor[1] = 0;
    sceneDepth = spareDepth = msaaColor = msaaDepth = 0;
  }

  GLuint ColorTexture(PixelSize size) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // On desktop GL the colour is stored blue-green-red-alpha (an unsized internal
    // format with a BGRA upload; a sized GL_RGBA8 stays RGBA in Mesa): Mesa's
    // software rasteriser then brings the scene to the window, a screen-aligned
    // rectangle sampling it, on its fast path for such rectangles, for about 2 ms
    // of processor time a frame less than its general shading. ES has no BGRA upload.
    if (gles)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // There is one level only, so the minifying filter must not be a mipmap one. GL's default is,
    // and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
  }

  // Exchanges names and touches no pixels. A FrameFinish that holds the old names still points at
  // the same images afterwards.
  void SwapSceneTargets() {
    std::swap(sceneFbo, spareFbo);
    std::swap(sceneColor, spareColor);
    std::swap(sceneDepth, spareDepth);
  }

  // Call once per frame before drawing; it returns early unless the size or sample count changed.
  // The limit is applied before the comparison: when 8 samples are wanted and the driver allows 4,
  // s is 4 both times and nothing is rebuilt.
  void EnsureTargets(PixelSize size, int wantedSamples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int s = wantedSamples > 1 ? std::min(wantedSamples, static_cast<int>(maxSamples)) : 0;
    if (size == renderSize && s == samples && sceneFbo) return;
    // A pending FrameFinish names the targets deleted here, so it has to be finished first, as
    // Draw does. The history images go too, hence historyValid is cleared below.
    DeleteTargets();
    renderSize = size;
    samples = s;
    historyValid = false;
    // The first round builds a target under the scene names and swaps it over to the spare ones;
    // the second builds the other in its place.
    for (int k = 0; k < 2; ++k) {
      sceneColor = ColorTexture(size);
      glGenRenderbuffers(1, &sceneDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
      glGenFramebuffers(1, &sceneFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
      if (k == 0) SwapSceneTargets();
    }
    // Multisampled storage sits in renderbuffers, which shaders cannot sample; FinishFrame
    // resolves it into the scene texture. Colour and depth need the same sample count for the
    // framebuffer to be complete.
    if (samples > 1) {
      glGenRenderbuffers(1, &msaaColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width, size.height);
      glGenRenderbuffers(1, &msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.width, size.height);
      glGenFramebuffers(1, &msaaFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    }
    for (int i = 0; i < 2; ++i) {
      historyColor[i] = ColorTexture(size);
      glGenFramebuffers(1, &historyFbo[i]);
      glBindFramebuffer(GL_FRAMEBUFFER, historyFbo[i]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, historyColor[i], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Rebuilds the map when the preset's size changes. Expects a size above 0, which Draw checks
  // before it asks for shadows.
  void EnsureShadowMap(int size) {
    if (size == shadowSize && shadowFbo) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    shadowSize = size;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Turns a lookup through sampler2DShadow into a comparison: 1 where the point's depth is at
    // most the stored one, 0 where something lies nearer to the light. Linear filtering then
    // softens the edge by blending neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // With no colour attachment, the draw and read buffers must be set to none, or desktop GL
    // counts the framebuffer as incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Returns the mesh's GL buffers, filling them on first use or when its version changed. The
  // reference stays good while other meshes are added, as map entries do not move, but not past
  // EvictUnusedMeshes. It may leave this vertex array bound or not, so callers bind it themselves
  // before drawing.
  CachedMesh& MeshBuffers(const Mesh& mesh) {
    CachedMesh& cached = meshes[mesh.id()];
    // Set before the early return, so that a mesh drawn without changes also counts as in use.
    cached.lastUsed = frame;
    if (cached.vao && cached.version == mesh.version()) return cached;
    if (!cached.vao) {
      glGenVertexArrays(1, &cached.vao);
      glGenBuffers(1, &cached.vbo);
      glGenBuffers(1, &cached.ibo);
    }
    // Bound first because the index buffer binding is stored in the vertex array; bound later, the
    // indices would attach to whichever array was current.
    glBindVertexArray(cached.vao);
    glBindBuffer(GL_ARRAY_BUFFER, cached.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cached.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    cached.count = static_cast<GLsizei>(mesh.indices.size());
    cached.version = mesh.version();
    return cached;
  }

  void EvictUnusedMeshes() {
    // A mesh not drawn for a while is probably gone (ids are never reused).
    for (auto it = meshes.begin(); it != meshes.end();) {
      // Draw calls this every 120 frames, so a mesh last drawn in frame 100 goes in frame 720, the
      // first check more than 600 frames later. If it is drawn again after that, MeshBuffers
      // uploads it afresh.
      if (frame - it->second.lastUsed > 600) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Two triangles covering the window in clip space, the scene's corners as texture coordinates.
  const std::vector<Vertex>& WindowRectangle() {
    // Built once and reused. A corner at 0 or 1 becomes clip position -1 or 1 and serves unchanged
    // as the texture coordinate.
    if (windowRectangle.empty()) {
      const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
      for (const auto& c : corners) {
        Vertex v;
        v.position = {c[0] * 2 - 1, c[1] * 2 - 1, 0};
        v.uv = {c[0], c[1]};
        windowRectangle.push_back(v);
      }
    }
    return windowRectangle;
  }
  std::vector<Vertex> windowRectangle;

  // Replaces the whole stream buffer and leaves its vertex array bound, ready for glDrawArrays.
  // New storage at each call lets earlier draws keep reading the old contents without a wait. The
  // layout was recorded once in the constructor.
  void Stream(const std::vector<Vertex>& vertices) {
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
  }

  // Gives each batch of each pass the next slot, in frame order, and fills that slot's buffers.
  // Must run before DrawShadows and DrawPass, which find their buffers through these slots. The
  // list grows to the largest number of batches met and then stays, so later frames create
  // nothing.
  void UploadBatches(const FrameData& frame) {
    firstBatchOfPass.clear();
    size_t slot = 0;
    for (const CameraPass& pass : frame.passes) {
      firstBatchOfPass.push_back(slot);
      for (const VertexBatch& batch : pass.batches) {
        if (slot == batchBuffers.size()) {
          CachedMesh& b = batchBuffers.emplace_back();
          glGenVertexArrays(1, &b.vao);
          glGenBuffers(1, &b.vbo);
          glGenBuffers(1, &b.ibo);
          glBindVertexArray(b.vao);
          glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
          SetupVertexLayout();
          glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        }
        CachedMesh& b = batchBuffers[slot++];
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(Vertex)),
                     batch.vertices.data(), GL_STREAM_DRAW);
        // No index buffer is bound here, since binding the vertex array above brings back the one
        // recorded in it. Indices are 16-bit, unlike those of scene meshes, and DrawBatch draws
        // them as such.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint16_t)),
                     batch.indices.data(), GL_STREAM_DRAW);
        b.count = static_cast<GLsizei>(batch.indices.size());
      }
    }
  }

  void DrawBatch(const FrameData& frame, const CameraPass& pass, const VertexBatch& batch) {
    // Finds the slot by position in memory, so pass and batch must be the elements inside
    // frame.passes and pass.batches, not copies. With passes of 3 and 2 batches, the second pass's
    // batch 1 sits in slot 3 + 1 = 4.
    size_t slot = firstBatchOfPass[static_cast<size_t>(&pass - frame.passes.data())] +
                  static_cast<size_t>(&batch - pass.batches.data());
    glBindVertexArray(batchBuffers[slot].vao);
    glDrawElements(GL_TRIANGLES, batchBuffers[slot].count, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls;
  }

  // Sets a material on its lit program; a batch whose vertices carry the base
  // colour already draws with white.
  bool SetMaterial(const Material& material, bool colorBaked = false) {
    bool textured = material.texture != TexturePattern::None;
    // On false the caller leaves the draw out, as no program of this kind is available.
    if (!UseLit(textured)) return false;
    Color base = colorBaked ? Color::White() : material.baseColor;
    glUniform4f(lit.baseColor, base.r, base.g, base.b, base.a);
    glUniform3f(lit.emissive, material.emissive.r, material.emissive.g, material.emissive.b);
    glUniform1i(lit.lit, material.lit ? 1 : 0);
    glUniform1f(lit.uvScale, material.textureScale);
    if (textured) {
      // Unit 0 is chosen before Texture() runs, because making a texture binds it on the active
      // unit. On unit 1 it would push out the shadow map for the rest of the pass.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(material.texture));
    }
    if (material.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    } else {
      // Blended surfaces are tested against depth but do not write it, so they cannot hide what is
      // drawn behind them later. Additive ones add their colour, scaled by alpha, to the picture
      // instead of covering it.
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, material.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    return true;
  }

  // Renders the depth of the first pass's casters as seen from the sun, and hands back the matrix
  // that takes a world position to map coordinates. The caller makes sure there is at least one
  // pass and that UploadBatches has run.
  void DrawShadows(const FrameData& frame, Matrix4x4& shadowMatrix) {
    EnsureShadowMap(frame.quality.shadowMapSize);
    // An orthographic box of 50 m around the main view, looking along the light.
    const float half = 25.0f;
    // The up direction must not run along the view. With the sun straight overhead, direction (0,
    // -1, 0), |y| is 1, so forward is taken as up instead.
    Quaternion look = Quaternion::LookRotation(frame.sunDirection,
                                               std::fabs(frame.sunDirection.y) > 0.99f ? Vector3::Forward()
                                                                                        : Vector3::Up());
    // The eye stands 40 units back towards the sun, so with depths from 0.1 to 100 the map takes
    // in casters up to nearly 40 before the focus and receivers up to 60 behind it.
    Vector3 eye = frame.shadowFocus - frame.sunDirection * 40.0f;
    Matrix4x4 view = Matrix4x4::TRS(eye, look, Vector3::One()).Inverse();
    Matrix4x4 projection = Matrix4x4::Orthographic(-half, half, -half, half, 0.1f, 100.0f);
    Matrix4x4 lightViewProjection = projection * view;
    // Moves clip values from -1..1 to the 0..1 of texture coordinates and stored depth: -1 becomes
    // 0 and 1 becomes 1. Only the lookup needs this; the map itself is drawn with
    // lightViewProjection.
    Matrix4x4 bias = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f});
    shadowMatrix = bias * lightViewProjection;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing has to be on before the clear and not just before
    // the draws.
    glDepthMask(GL_TRUE);
    // Both sides of a surface cast, so open or one-sided meshes leave no gaps in their shadows.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram);
    Upload(&lightViewProjection.m[0][0], depthViewProjection);
    // Pushes the stored depths slightly away from the light, more on steep slopes. Without it,
    // surfaces would fall into their own shadow in stripes through rounding.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    const CameraPass& world = frame.passes.front();
    for (const MeshDraw& draw : world.meshes) {
      // The draw and its material must both allow shadows, and blended materials cast none.
      if (!draw.castShadows || !draw.material->castsShadows || draw.material->blend != BlendMode::Opaque) continue;
      CachedMesh& buffers = MeshBuffers(*draw.mesh);
      Upload(&draw.model.m[0][0], depthModel);
      glBindVertexArray(buffers.vao);
      glDrawElements(GL_TRIANGLES, buffers.count, GL_UNSIGNED_INT, nullptr);
      ++drawCalls;
    }
    // Batch vertices are placed in the world already. The program still holds the last mesh's
    // matrix, so it has to be reset before the batches.
    Matrix4x4 identity;
    Upload(&identity.m[0][0], depthModel);
    for (const VertexBatch& batch : world.batches) {
      if (!batch.castShadows || !batch.material->castsShadows || batch.material->blend != BlendMode::Opaque) continue;
      DrawBatch(frame, world, batch);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Draws a list of triangles in world space with the atlas, tested against depth without writing
  // it. It leaves blending on and depth writes off; DrawPass puts both back after the last call.
  void DrawEffects(const std::vector<Vertex>& vertices, bool additive, const Matrix4x4& viewProjection) {
    if (vertices.empty()) return;
    glUseProgram(unlitProgram);
    Upload(&viewProjection.m[0][0], unlitViewProjection);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Stream(vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls;
    triangles += static_cast<int>(vertices.size() / 3);
  }

  // Draws one camera's view over what the earlier passes left in the bound framebuffer: clear,
  // pass values, opaque things, blended things, then effects. The shadow matrix matters only when
  // shadows is true.
  void DrawPass(const FrameData& frame, const CameraPass& pass, bool shadows, const Matrix4x4& shadowMatrix) {
    if (pass.clear == static_cast<int>(CameraClear::Color)) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == static_cast<int>(CameraClear::DepthOnly)) {
      // Keeps the colour and forgets the depth, so this pass covers the earlier picture even where
      // that was nearer. Depth writes must be on for the clear to work.
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    Matrix4x4 viewProjection = pass.projection * pass.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Set again for each pass, as the shadow map and the effects both turn culling off.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // front faces wind clockwise in our left-handed meshes

    PassUniforms& u = passUniforms;
    u = PassUniforms{};
    // The shader's arrays hold 8 lights; further ones in the list are left out. The count also
    // picks the shader variant.
    u.pointLights = static_cast<int>(std::min<size_t>(frame.pointLights.size(), 8));
    u.perPixel = frame.quality.perPixelLighting;
    u.shadows = shadows;
    u.viewProjection = viewProjection;
    u.shadowMatrix = shadowMatrix;
    u.ambient = {frame.ambient.r, frame.ambient.g, frame.ambient.b};
    u.sunDirection = frame.sunDirection;
    // Without a sun its colour is black, which removes its share without another shader variant.
    u.sunColor = frame.hasSun ? frame.sunColor : Vector3{};
    for (int i = 0; i < u.pointLights; ++i) {
      const PointLightData& p = frame.pointLights[static_cast<size_t>(i)];
      u.positionRange[i * 4] = p.position.x;
      u.positionRange[i * 4 + 1] = p.position.y;
      u.positionRange[i * 4 + 2] = p.position.z;
      u.positionRange[i * 4 + 3] = p.range;
      u.colors[i * 3] = p.color.x;
      u.colors[i * 3 + 1] = p.color.y;
      u.colors[i * 3 + 2] = p.color.z;
    }
    u.cameraPosition = pass.position;
    u.fogColor = {frame.fogColor.r, frame.fogColor.g, frame.fogColor.b};
    bool fog = frame.fog && pass.fog;
    float fogEnd = std::fmax(frame.quality.fogDistance, 1.0f);
    // Fog starts at a fifth of its end distance: an end of 100 starts at 20, and a point 60 away
    // gets (60 - 20) / 80 = 0.5. With fog off, both limits lie so far out that the amount clamps
    // to 0.
    u.fogStart = fog ? fogEnd * 0.2f : 1e9f;
    u.fogEnd = fog ? fogEnd : 2e9f;
    // Makes every lit program take the new pass values at its next use. The program is forgotten
    // too, since shadows, effects or the window copy may have switched it.
    ++passSerial;
    currentProgram = 0;
    if (!UseLit(false)) return;
    // Bound once for the whole pass; materials touch unit 0 only.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap : 0);

    // Opaque first, then blended meshes. The small moving things (models, props)
    // go before the large static meshes, which come sorted near to far: the
    // depth test then skips shading the walls behind them.
    const Matrix4x4 identity;
    for (int blended = 0; blended < 2; ++blended) {
      for (const VertexBatch& batch : pass.batches) {
        // Skips a batch whose kind does not belong to this round: blended ones in round 0, opaque
        // ones in round 1.
        if ((batch.material->blend != BlendMode::Opaque) != (blended == 1)) continue;
        if (!SetMaterial(*batch.material, batch.colorBaked)) continue;
        // Comes after SetMaterial, which chooses the program and with it lit.model; the matrix
        // would otherwise land in the previous draw's program.
        Upload(&identity.m[0][0], lit.model);
        DrawBatch(frame, pass, batch);
        triangles += static_cast<int>(batch.indices.size() / 3);
      }
      for (const MeshDraw& draw : pass.meshes) {
        if ((draw.material->blend != BlendMode::Opaque) != (blended == 1)) continue;
        CachedMesh& buffers = MeshBuffers(*draw.mesh);
        if (!SetMaterial(*draw.material)) continue;
        // Sent for every draw, because the program keeps the matrix of whatever it drew last.
        Upload(&draw.model.m[0][0], lit.model);
        glBindVertexArray(buffers.vao);
        glDrawElements(GL_TRIANGLES, buffers.count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
        triangles += buffers.count / 3;
      }
    }
    // Effect triangles show from both sides. Additive ones come last, so smoke and the like do not
    // dim their glow.
    glDisable(GL_CULL_FACE);
    DrawEffects(pass.alphaEffects, false, viewProjection);
    DrawEffects(pass.additiveEffects, true, viewProjection);
    // Back to plain state: a later clear would skip the depth while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Fills the bound framebuffer's viewport with the scene, mixed with the history and the overlay.
  // The caller sets the target, the viewport and any sampler overrides. Neither input may be the
  // texture being drawn into.
  void Composite(GLuint scene, GLuint history, float blur, Color overlay) {
    glUseProgram(compositeProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history);
    glUniform1i(compositeScene, 0);
    glUniform1i(compositeHistory, 1);
    glUniform1f(compositeBlur, blur);
    glUniform4f(compositeOverlay, overlay.r, overlay.g, overlay.b, overlay.a);
    // Core profiles refuse to draw without a vertex array, even when the shader reads no
    // attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
  }
};

// Needs the target's context to be current already. Every early return leaves ok false, so success
// is recorded only at the very end, once the programs, buffers and atlas exist.
GlRenderer::GlRenderer(RenderTarget& target) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.target = &target;
  s.gles = target.isGles();
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    std::string renderer = name;
    // llvmpipe and softpipe are Mesa's software renderers, told apart by their renderer string.
    s.presentLater = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
  }
  // Versions come as ten times the major plus the minor, so 33 means 3.3.
  if (epoxy_gl_version() < (s.gles ? 30 : 33)) {
    Log::Error("the renderer needs OpenGL 3.3 or OpenGL ES 3.0; this context has version ",
               epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10);
    return;
  }
  s.depthProgram = Link(s.gles, DepthVertex, DepthFragment);
  s.unlitProgram = Link(s.gles, UnlitVertex, UnlitFragment);
  s.compositeProgram = Link(s.gles, CompositeVertex, CompositeFragment);
  s.blitProgram = Link(s.gles, BlitVertex, BlitFragment);
  s.colorProgram = Link(s.gles, UnlitVertex, ColorFragment);
  // Compiles a vertex-lit and a per-pixel variant at once, so that errors in either path show at
  // the start. The other combinations wait for their first use.
  if (!s.SelectLit(0, false, false, true) || !s.SelectLit(0, true, false, true) || !s.depthProgram || !s.unlitProgram ||
      !s.compositeProgram || !s.blitProgram || !s.colorProgram)
    return;
  s.depthModel = glGetUniformLocation(s.depthProgram, "uModel");
  s.depthViewProjection = glGetUniformLocation(s.depthProgram, "uViewProjection");
  s.unlitViewProjection = glGetUniformLocation(s.unlitProgram, "uViewProjection");
  s.unlitTexture = glGetUniformLocation(s.unlitProgram, "uTexture");
  s.compositeScene = glGetUniformLocation(s.compositeProgram, "uScene");
  s.compositeHistory = glGetUniformLocation(s.compositeProgram, "uHistory");
  s.compositeBlur = glGetUniformLocation(s.compositeProgram, "uBlur");
  s.compositeOverlay = glGetUniformLocation(s.compositeProgram, "uOverlay");
  s.blitScene = glGetUniformLocation(s.blitProgram, "uScene");
  s.colorViewProjection = glGetUniformLocation(s.colorProgram, "uViewProjection");
  // A sampler object overrides the filtering of whatever texture shares its unit. The scene
  // texture can so be read with nearest or linear sampling without changing its own settings.
  glGenSamplers(1, &s.nearestSampler);
  glSamplerParameteri(s.nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(s.nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(s.nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s.nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &s.streamVao);
  glGenBuffers(1, &s.streamVbo);
  // The layout is recorded once here against streamVbo, which is why Stream only has to refill the
  // buffer.
  glBindVertexArray(s.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
  SetupVertexLayout();
  glGenVertexArrays(1, &s.emptyVao);
  s.BuildAtlas();
  glBindVertexArray(0);
  s.ok = glGetError() == GL_NO_ERROR;
  if (!s.ok) Log::Error("the renderer's GL set-up failed");
}

GlRenderer::~GlRenderer() {
  State& s = *state_;
  if (!s.target) return;
  // GL deletes names in the current context, so the renderer's own must be current before anything
  // goes.
  s.target->MakeCurrent();
  s.DeleteTargets();
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [pattern, texture] : s.textures) glDeleteTextures(1, &texture);
  for (auto& [id, uploaded] : s.interfaceTextures) glDeleteTextures(1, &uploaded.texture);
  if (s.atlas) glDeleteTextures(1, &s.atlas);
  if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
  if (s.shadowMap) glDeleteTextures(1, &s.shadowMap);
  for (auto& b : s.batchBuffers) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  glDeleteVertexArrays(1, &s.streamVao);
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteBuffers(1, &s.streamVbo);
  for (auto& [key, variant] : s.litVariants)
    if (variant.program) glDeleteProgram(variant.program);
  if (s.nearestSampler) glDeleteSamplers(1, &s.nearestSampler);
  for (GLuint program : {s.depthProgram, s.unlitProgram, s.compositeProgram, s.blitProgram, s.colorProgram})
    if (program) glDeleteProgram(program);
}

bool GlRenderer::ok() const { return state_->ok; }

// Draws the frame's scene into an off-screen target. With finish set, the scene also goes to the
// window's back buffer at once; otherwise it waits as pending until FinishPending or the next
// Draw, one frame late in exchange for work done in parallel. Showing the back buffer is left to
// Present.
void GlRenderer::Draw(const FrameData& frame, int& drawCalls, int& triangles, bool finish) {
  State& s = *state_;
  s.target->MakeCurrent();
  // A put-off swap must happen before FinishPending draws the next picture into the same back
  // buffer.
  if (s.swapDue) {
    s.swapDue = false;
    s.target->SwapBuffers();
  }
  ++s.frame;
  s.drawCalls = 0;
  s.triangles = 0;
  // The frame before goes to the window first, from its own target (and before a
  // multisampled scene target is drawn over): its scene was shaded while this
  // frame was simulated, and the rasteriser brings it to the window while this
  // frame's scene is still being sent.
  FinishPending();
  s.EnsureTargets(frame.render, frame.quality.msaa);
  // The frame just finished stays in what is now the spare target, where the rasteriser may still
  // be reading it, and the new scene goes into the other.
  s.SwapSceneTargets();

  // Before the shadows, since the shadow map and the passes draw from the same uploaded batches.
  s.UploadBatches(frame);
  Matrix4x4 shadowMatrix;
  // The check for passes matters to DrawShadows, which takes the first one without looking.
  bool shadows = frame.quality.shadowMapSize > 0 && frame.hasSun && frame.sunShadows && !frame.passes.empty();
  if (shadows) s.DrawShadows(frame, shadowMatrix);

  glBindFramebuffer(GL_FRAMEBUFFER, s.samples > 1 ? s.msaaFbo : s.sceneFbo);
  glViewport(0, 0, frame.render.width, frame.render.height);
  // The target still holds the scene of two frames ago. If the first pass does not clear the
  // colour itself, that would show through.
  if (frame.passes.empty() || frame.passes.front().clear != static_cast<int>(CameraClear::Color)) {
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const CameraPass& pass : frame.passes) s.DrawPass(frame, pass, shadows, shadowMatrix);
  glDisable(GL_DEPTH_TEST);

  // Finishing may happen in a later call, when the scene names have been swapped. The record
  // therefore keeps the target's names along with the sizes, effects and interface of this frame.
  FrameFinish f;
  f.sceneFbo = s.sceneFbo;
  f.sceneColor = s.sceneColor;
  f.msaa = frame.quality.msaa;
  f.screen = frame.screen;
  f.render = frame.render;
  f.smoothUpscale = frame.quality.smoothUpscale;
  f.motionBlur = frame.motionBlur;
  f.overlay = frame.overlay;
  f.interfaceQuads = frame.interfaceQuads;
  f.interfaceRuns = frame.interfaceRuns;
  f.interfaceTextures = frame.interfaceTextures;
  glFlush();  // the rasteriser starts on this scene now
  if (finish) {
    FinishFrame(f);
  } else {
    s.pending = std::move(f);
    s.hasPending = true;
  }
  glBindVertexArray(0);
  if (s.frame % 120 == 0) s.EvictUnusedMeshes();
  if (GLenum error = glGetError(); error != GL_NO_ERROR && Log::Once("gl-draw-error"))
    Log::Error("GL error ", static_cast<int>(error), " while drawing a frame");
  drawCalls = s.drawCalls;
  triangles = s.triangles;
}


void GlRenderer::Present() {
  State& s = *state_;
  // Put off until the next Draw on software renderers, where the swap waits for all queued work.
  if (s.presentLater) {
    s.swapDue = true;
  } else {
    s.target->SwapBuffers();
  }
}

bool GlRenderer::presentsLater() const { return state_->presentLater; }

// Brings a waiting scene to the window's back buffer, or does nothing if none waits. The context
// must be current, as this does not see to it.
void GlRenderer::FinishPending() {
  State& s = *state_;
  if (!s.hasPending) return;
  s.hasPending = false;
  FinishFrame(s.pending);
}

// Takes a drawn scene to the window in a fixed order: resolve the samples, blend with the history,
// scale up with the overlay, then the interface on top at full window resolution. The blur and
// overlay therefore never touch the interface.
void GlRenderer::FinishFrame(const FrameFinish& f) {
  State& s = *state_;
  glDisable(GL_DEPTH_TEST);
  if (s.samples > 1) {
    // Resolves the samples into the scene texture. Source and destination rectangles are equal
    // because GL does not scale while resolving.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.sceneFbo);
    glBlitFramebuffer(0, 0, f.render.width, f.render.height, 0, 0, f.render.width,
                      f.render.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  GLuint image = f.sceneColor;
  if (f.motionBlur > 0) {
    // Each frame keeps a share of the previous result: the blur of a flash.
    int next = 1 - s.historyIndex;
    // With a steady blur of 0.6 a frame enters at 0.4, counts 0.24 one frame later and 0.144 after
    // that. The first blurred frame has no valid history and is mixed with 0, which copies it. The
    // frame's own overlay is held back until the window copy, so it does not build up in the
    // history.
    glBindFramebuffer(GL_FRAMEBUFFER, s.historyFbo[next]);
    glViewport(0, 0, f.render.width, f.render.height);
    s.Composite(f.sceneColor, s.historyColor[s.historyIndex], s.historyValid ? f.motionBlur : 0.0f,
                Color::Clear());
    s.historyIndex = next;
    s.historyValid = true;
    image = s.historyColor[next];
  } else {
    // Ends the chain, so a blur that starts later does not mix in an old picture.
    s.historyValid = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, f.screen.width, f.screen.height);
  // The image differs from the scene only after a blur. Without blur or overlay the composite
  // shader is not needed, and the cheaper copies below do.
  if (image == f.sceneColor && f.overlay.a <= 0 && !f.smoothUpscale) {
    // No effect to apply and blocky pixels: the scene drawn as one rectangle
    // with nearest sampling, each window pixel taking the scene pixel under its
    // centre (what a nearest blit picks).
    glUseProgram(s.blitProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image);
    glBindSampler(0, s.nearestSampler);
    glUniform1i(s.blitScene, 0);
    s.Stream(s.WindowRectangle());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Left in place, the sampler would force nearest filtering on every later texture of unit 0.
    glBindSampler(0, 0);
    ++s.drawCalls;
  } else if (image == f.sceneColor && f.overlay.a <= 0) {
    // No effect to apply: a scaling copy with filtering.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.sceneFbo);
    glBlitFramebuffer(0, 0, f.render.width, f.render.height, 0, 0, f.screen.width,
                      f.screen.height, GL_COLOR_BUFFER_BIT,
                      f.smoothUpscale ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // The overlay (or the blurred image) over the whole window, its pixels as
    // blocky as the plain upscale's unless the preset smooths them.
    if (!f.smoothUpscale) {
      glBindSampler(0, s.nearestSampler);
      glBindSampler(1, s.nearestSampler);
    }
    // Blur is 0 here, so the second argument only fills the slot and is not sampled.
    s.Composite(image, image, 0.0f, f.overlay);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
  }

  if (!f.interfaceQuads.empty()) {
    // Maps window pixels to clip space with the origin at the bottom left: in a window 1280 wide,
    // x = 640 lands at 0.
    Matrix4x4 pixels = Matrix4x4::Orthographic(0, static_cast<float>(f.screen.width), 0,
                                               static_cast<float>(f.screen.height), -1, 1);
    // Each program keeps its own matrix. Setting both now lets the loop switch between them
    // without sending it again.
    glUseProgram(s.colorProgram);
    Upload(&pixels.m[0][0], s.colorViewProjection);
    glUseProgram(s.unlitProgram);
    Upload(&pixels.m[0][0], s.unlitViewProjection);
    GLuint program = s.unlitProgram;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // All quads are sent at once and each run draws its range of them. Depth testing is off, so
    // later runs cover earlier ones.
    s.Stream(f.interfaceQuads);
    glActiveTexture(GL_TEXTURE0);
    for (const FrameData::InterfaceRun& run : f.interfaceRuns) {
      // Plain colour (texture 0) needs no texture fetch per pixel.
      GLuint wanted = run.texture == 0 ? s.colorProgram : s.unlitProgram;
      if (wanted != program) glUseProgram(program = wanted);
      // Unit 0 was made active before the loop, so a texture created in this call also binds
      // there.
      glBindTexture(GL_TEXTURE_2D, s.InterfaceTextureFor(run.texture, *f.interfaceTextures));
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
      ++s.drawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

// Copies the window's back buffer as RGBA, top row first. A scene still pending is not in it until
// FinishPending has run.
void GlRenderer::ReadBackBuffer(PixelImage& out) {
  State& s = *state_;
  s.target->MakeCurrent();
  PixelSize size = s.target->drawableSize();
  out.width = size.width;
  out.height = size.height;
  out.pixels.resize(static_cast<size_t>(size.width) * size.height * 4);
  std::vector<uint8_t> rows(out.pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows are packed without padding, as the stride below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  size_t stride = static_cast<size_t>(size.width) * 4;
  // GL delivers the bottom row first, so the order is turned over: at a height of 720, output row
  // 0 comes from row 719.
  for (int y = 0; y < size.height; ++y)
    std::copy_n(&rows[static_cast<size_t>(size.height - 1 - y) * stride], stride, &out.pixels[y * stride]);
}

}  // namespace platform

#include "platform/render/gles/GpuRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gles/Shaders.h"

namespace engine {

namespace {

GLuint Compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) {
        return 0;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> locations;

    GLint operator[](std::string_view name) {
        auto it = locations.find(name);
        if (it == locations.end()) {
            it = locations.emplace(std::string(name), glGetUniformLocation(id, std::string(name).c_str()))
                     .first;
        }
        return it->second;
    }
};

void SetMat4(GLint loc, const Matrix4x4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
}
void SetVec3(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetRgb(GLint loc, Color c, float scale = 1.0f) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

// The inverse transpose of the upper 3x3 block, column-major, for turning normals.
std::array<float, 9> NormalMatrix(const Matrix4x4& m) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Inverse = adj / det, where adj is the transpose of the cofactors; its transpose is the cofactor
    // matrix itself. Column-major: column 0 is (A, B, C).
    return {A * inv, B * inv, C * inv, D * inv, E * inv, F * inv, G * inv, H * inv, I * inv};
}

struct Plane {
    Vector3 n;
    float d;
};

// Planes of a view-projection's clip volume, normals pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
    auto row = [&](int r) { return Vector4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int k = 0; k < 6; ++k) {
        Vector3 n{raw[k].x, raw[k].y, raw[k].z};
        float len = n.Length();
        out[k] = {n / len, raw[k].w / len};
    }
    return out;
}

bool SphereVisible(const std::array<Plane, 6>& planes, Vector3 c, float r) {
    for (const Plane& p : planes) {
        if (Vector3::Dot(p.n, c) + p.d < -r) {
            return false;
        }
    }
    return true;
}

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    float boundsRadius = 0.0f;
};

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    Matrix4x4 model;
    Vector3 centre;
    float radius = 0.0f;
    SurfaceLook look;
    bool castShadows = true;
    bool receiveShadows = true;
    float depth = 0.0f;  // along the camera's forward axis, for sorting
};

struct ParticleVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

struct CachedTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

float MaxScale(const Matrix4x4& m) {
    float sx = Vector3{m.At(0, 0), m.At(1, 0), m.At(2, 0)}.Length();
    float sy = Vector3{m.At(0, 1), m.At(1, 1), m.At(2, 1)}.Length();
    float sz = Vector3{m.At(0, 2), m.At(1, 2), m.At(2, 2)}.Length();
    return std::max(sx, std::max(sy, sz));
}

}  // namespace

struct GpuRenderer::State {
    Program lit;
    Program shadow;
    Program sky;
    Program particle;
    Program flat;
    std::array<GpuMesh, kMeshKindCount> meshes;
    GLuint emptyVao = 0;
    GLuint white = 0;
    GLuint shadowFbo = 0;
    GLuint shadowTex = 0;
    int shadowSize = 0;
    GLuint particleVao = 0;
    GLuint particleVbo = 0;
    GLuint flatVao = 0;
    GLuint flatVbo = 0;
    GLuint quadIbo = 0;  // shared by particles and flat quads: 0 1 2, 0 2 3 per quad
    size_t quadIboQuads = 0;
    std::map<uint64_t, CachedTexture> textures;
    uint64_t frame = 0;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<ParticleVertex> particleVerts;

    ~State() {
        for (Program* p : {&lit, &shadow, &sky, &particle, &flat}) {
            glDeleteProgram(p->id);
        }
        for (GpuMesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        GLuint vaos[] = {emptyVao, particleVao, flatVao};
        glDeleteVertexArrays(3, vaos);
        GLuint buffers[] = {particleVbo, flatVbo, quadIbo};
        glDeleteBuffers(3, buffers);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        for (auto& [key, t] : textures) {
            glDeleteTextures(1, &t.id);
        }
    }

    bool MakeShadowMap(int size) {
        if (size == shadowSize) {
            return true;
        }
        if (!shadowTex) {
            glGenTextures(1, &shadowTex);
            glGenFramebuffers(1, &shadowFbo);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        shadowSize = ok ? size : 0;
        return ok;
    }

    void EnsureQuadIndices(size_t quads) {
        if (quads <= quadIboQuads) {
            return;
        }
        size_t n = std::max<size_t>(quads, quadIboQuads * 2);
        std::vector<uint32_t> idx;
        idx.reserve(n * 6);
        for (uint32_t q = 0; q < n; ++q) {
            uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        quadIboQuads = n;
    }

    GLuint TextureFor(const Texture2D* t) {
        if (!t || t->width() == 0 || t->height() == 0) {
            return white;
        }
        uint64_t key = (static_cast<uint64_t>(t->id().index) << 32) | t->id().generation;
        CachedTexture& c = textures[key];
        c.lastUsed = frame;
        if (c.id && c.version == t->version()) {
            return c.id;
        }
        if (!c.id) {
            glGenTextures(1, &c.id);
        }
        glBindTexture(GL_TEXTURE_2D, c.id);
        // Pictures are stored top row first; GL's first row is the bottom one (v = 0).
        const int w = t->width();
        const int h = t->height();
        std::vector<uint8_t> flipped(t->pixels().size());
        size_t stride = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            std::copy_n(t->pixels().data() + (h - 1 - y) * stride, stride, flipped.data() + y * stride);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        c.version = t->version();
        return c.id;
    }

    void SweepTextures() {
        // Textures whose object is gone, or unused for a while, give their memory back.
        for (auto it = textures.begin(); it != textures.end();) {
            ObjectId id{static_cast<uint32_t>(it->first >> 32),
                        static_cast<uint32_t>(it->first & 0xffffffffu)};
            if (!ObjectTable::Resolve(id) || frame - it->second.lastUsed > 600) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GpuRenderer::GpuRenderer() : s_(std::make_unique<State>()) {}
GpuRenderer::~GpuRenderer() = default;

bool GpuRenderer::Init(std::string* error) {
    std::string why;
    struct Source {
        Program* program;
        const char* vs;
        const char* fs;
    };
    const Source sources[] = {
        {&s_->lit, shaders::kLitVertex, shaders::kLitFragment},
        {&s_->shadow, shaders::kShadowVertex, shaders::kShadowFragment},
        {&s_->sky, shaders::kSkyVertex, shaders::kSkyFragment},
        {&s_->particle, shaders::kParticleVertex, shaders::kParticleFragment},
        {&s_->flat, shaders::kFlatVertex, shaders::kFlatFragment},
    };
    for (const Source& src : sources) {
        src.program->id = Link(src.vs, src.fs, &why);
        if (!src.program->id) {
            if (error) {
                *error = why;
            }
            return false;
        }
    }

    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = BuildMesh(static_cast<MeshKind>(k));
        GpuMesh& m = s_->meshes[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.boundsRadius = data.boundsRadius;
    }

    glGenVertexArrays(1, &s_->emptyVao);
    glGenBuffers(1, &s_->quadIbo);

    glGenVertexArrays(1, &s_->particleVao);
    glBindVertexArray(s_->particleVao);
    glGenBuffers(1, &s_->particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s_->particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->quadIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    using V = Batch2D::Vertex;
    glGenVertexArrays(1, &s_->flatVao);
    glBindVertexArray(s_->flatVao);
    glGenBuffers(1, &s_->flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s_->flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->quadIbo);
    const struct {
        GLuint index;
        GLint size;
        size_t offset;
    } flatAttribs[] = {{0, 2, offsetof(V, position)}, {1, 2, offsetof(V, uv)},
                       {2, 4, offsetof(V, color)},    {3, 2, offsetof(V, local)},
                       {4, 2, offsetof(V, halfSize)}, {5, 1, offsetof(V, radius)}};
    for (const auto& a : flatAttribs) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<void*>(a.offset));
    }
    glBindVertexArray(0);
    s_->EnsureQuadIndices(4096);

    glGenTextures(1, &s_->white);
    glBindTexture(GL_TEXTURE_2D, s_->white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "GL error 0x%04x while making drawing resources", err);
            *error = buf;
        }
        return false;
    }
    return true;
}

RenderStats GpuRenderer::DrawFrame(World& world, RenderWorld& rw, const Batch2D& overlay) {
    State& s = *s_;
    RenderStats stats;
    ++s.frame;
    const RenderSettings& set = rw.settings;
    const int width = rw.screenWidth();
    const int height = rw.screenHeight();

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    // ---- View ----
    Camera* cam = Camera::main();
    Matrix4x4 view;
    Matrix4x4 proj = Matrix4x4::Perspective(60.0f, static_cast<float>(width) / height, 0.3f, 500.0f);
    Vector3 camPos{0, 5, -10};
    Quaternion camRot = Quaternion::LookRotation(Vector3{0, -5, 10});
    if (cam) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        proj = cam->projectionMatrix();
    }
    view = Matrix4x4::ViewFrom(camPos, camRot);
    Matrix4x4 viewProj = proj * view;
    Vector3 camForward = camRot * Vector3::Forward();
    auto frustum = FrustumPlanes(viewProj);

    // ---- Light ----
    Light* light = nullptr;
    for (Light* l : world.FindAll<Light>()) {
        if (l->enabled()) {
            light = l;
            break;
        }
    }
    Vector3 lightDir =
        light ? light->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::Forward();
    lightDir = lightDir.Normalized();
    Color lightColor = light ? light->color * light->intensity : Color{1.0f, 0.97f, 0.92f, 1.0f};
    bool shadowsOn = light ? light->shadows : true;
    float shadowStrength = light ? Mathf::Clamp01(light->shadowStrength) : 0.7f;

    // ---- Gather ----
    s.opaque.clear();
    s.transparent.clear();
    auto add = [&](MeshKind mesh, const Matrix4x4& model, const Renderer& r, int slot) {
        DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.centre = {model.At(0, 3), model.At(1, 3), model.At(2, 3)};
        item.radius = s.meshes[static_cast<int>(mesh)].boundsRadius * MaxScale(model);
        item.look = r.ResolveLook(slot);
        item.castShadows = r.castShadows && item.look.shading != ShadingKind::Transparent;
        item.receiveShadows = r.receiveShadows;
        item.depth = Vector3::Dot(item.centre - camPos, camForward);
        (item.look.shading == ShadingKind::Transparent ? s.transparent : s.opaque).push_back(item);
    };
    for (Renderer* r : world.FindAll<Renderer>()) {
        if (!r->enabled()) {
            continue;
        }
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            add(mr->mesh, mr->transform().localToWorldMatrix(), *mr, 0);
        } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            Matrix4x4 own = sk->transform().localToWorldMatrix();
            for (const SkinnedPart& part : sk->parts) {
                SceneObject* bone = part.bone.get();
                if (part.bone.id().generation != 0 && !bone) {
                    continue;  // the bone was destroyed: its piece goes with it
                }
                if (bone && !bone->activeInHierarchy()) {
                    continue;
                }
                Matrix4x4 base = bone ? bone->transform().localToWorldMatrix() : own;
                add(part.mesh, base * Matrix4x4::TRS(part.position, part.rotation, part.scale), *sk,
                    part.slot);
            }
        }
    }
    std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
    });
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // ---- Shadow map ----
    Matrix4x4 lightViewProj;
    bool shadowReady = false;
    if (shadowsOn && s.MakeShadowMap(std::clamp(set.shadowMapSize, 256, 4096))) {
        float range = std::max(5.0f, set.shadowDistance);
        float half = range * 0.6f;
        Vector3 focus = camPos + camForward * (range * 0.45f);
        Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
        Quaternion lightRot = Quaternion::LookRotation(lightDir, up);
        // Snap the focus to whole shadow texels in the light's frame, so shadows do not crawl as the
        // camera moves.
        float texel = 2.0f * half / static_cast<float>(s.shadowSize);
        Vector3 local = Quaternion::Inverse(lightRot) * focus;
        local.x = std::floor(local.x / texel) * texel;
        local.y = std::floor(local.y / texel) * texel;
        focus = lightRot * local;
        float depth = range * 3.0f;
        Matrix4x4 lightView = Matrix4x4::ViewFrom(focus - lightDir * (depth * 0.5f), lightRot);
        lightViewProj = Matrix4x4::Orthographic(-half, half, -half, half, 0.0f, depth) * lightView;
        auto lightFrustum = FrustumPlanes(lightViewProj);

        glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
        glViewport(0, 0, s.shadowSize, s.shadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin and open shapes (planes, quads) cast shadows too
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(s.shadow.id);
        SetMat4(s.shadow["uLightViewProj"], lightViewProj);
        GLint modelLoc = s.shadow["uModel"];
        int boundMesh = -1;
        for (const DrawItem& item : s.opaque) {
            if (!item.castShadows || !SphereVisible(lightFrustum, item.centre, item.radius)) {
                continue;
            }
            int k = static_cast<int>(item.mesh);
            if (k != boundMesh) {
                glBindVertexArray(s.meshes[k].vao);
                boundMesh = k;
            }
            SetMat4(modelLoc, item.model);
            glDrawElements(GL_TRIANGLES, s.meshes[k].indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowReady = true;
    }

    // ---- Background ----
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color bg = cam && cam->clearFlags == CameraClear::SolidColor ? cam->backgroundColor : set.skyHorizon;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || cam->clearFlags == CameraClear::Sky) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(s.sky.id);
        SetMat4(s.sky["uInvViewProj"], viewProj.Inverse());
        SetRgb(s.sky["uTop"], set.skyTop);
        SetRgb(s.sky["uHorizon"], set.skyHorizon);
        SetRgb(s.sky["uGround"], set.skyGround);
        SetVec3(s.sky["uSunDir"], lightDir);
        SetRgb(s.sky["uSunColor"], lightColor);
        glBindVertexArray(s.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // ---- Meshes ----
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    Program& lit = s.lit;
    glUseProgram(lit.id);
    SetMat4(lit["uViewProj"], viewProj);
    SetMat4(lit["uLightViewProj"], lightViewProj);
    SetVec3(lit["uLightDir"], lightDir);
    SetRgb(lit["uLightColor"], lightColor);
    SetRgb(lit["uAmbSky"], set.ambientSky);
    SetRgb(lit["uAmbGround"], set.ambientGround);
    SetVec3(lit["uCamPos"], camPos);
    SetRgb(lit["uFogColor"], set.fogColor);
    glUniform3f(lit["uFog"], set.fogStart, set.fogEnd, set.fog ? 1.0f : 0.0f);
    glUniform1f(lit["uShadowStrength"], shadowReady ? shadowStrength : 0.0f);
    glUniform1f(lit["uShadowTexel"], shadowReady ? 1.0f / static_cast<float>(s.shadowSize) : 0.0f);
    glUniform1i(lit["uTex"], 0);
    glUniform1i(lit["uShadowMap"], 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    const GLint modelLoc = lit["uModel"];
    const GLint normalLoc = lit["uNormalMat"];
    const GLint colorLoc = lit["uColor"];
    const GLint emissionLoc = lit["uEmission"];
    const GLint smoothLoc = lit["uSmooth"];
    const GLint unlitLoc = lit["uUnlit"];
    const GLint receiveLoc = lit["uReceiveShadow"];
    const GLint texStLoc = lit["uTexST"];

    auto drawItems = [&](const std::vector<DrawItem>& items) {
        int boundMesh = -1;
        GLuint boundTex = 0;
        for (const DrawItem& item : items) {
            if (!SphereVisible(frustum, item.centre, item.radius)) {
                continue;
            }
            int k = static_cast<int>(item.mesh);
            if (k != boundMesh) {
                glBindVertexArray(s.meshes[k].vao);
                boundMesh = k;
            }
            const Texture2D* tex = item.look.material ? item.look.material->texture() : nullptr;
            GLuint texId = s.TextureFor(tex);
            if (texId != boundTex) {
                glBindTexture(GL_TEXTURE_2D, texId);
                boundTex = texId;
            }
            Vector4 st = item.look.material ? item.look.material->textureScaleOffset : Vector4{1, 1, 0, 0};
            glUniform4f(texStLoc, st.x, st.y, st.z, st.w);
            SetMat4(modelLoc, item.model);
            auto nm = NormalMatrix(item.model);
            glUniformMatrix3fv(normalLoc, 1, GL_FALSE, nm.data());
            const Color& c = item.look.color;
            glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
            SetRgb(emissionLoc, item.look.emission);
            glUniform1f(smoothLoc, Mathf::Clamp01(item.look.smoothness));
            glUniform1i(unlitLoc, item.look.shading == ShadingKind::Unlit ? 1 : 0);
            glUniform1i(receiveLoc, item.receiveShadows && shadowReady ? 1 : 0);
            glDrawElements(GL_TRIANGLES, s.meshes[k].indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
            ++stats.meshes;
        }
    };
    glDisable(GL_BLEND);
    drawItems(s.opaque);
    if (!s.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(s.transparent);
        glDepthMask(GL_TRUE);
    }

    // ---- Particles ----
    std::vector<std::pair<float, ParticleSystem*>> systems;
    for (ParticleSystem* ps : world.FindAll<ParticleSystem>()) {
        if (ps->enabled() && ps->particleCount() > 0) {
            systems.push_back({Vector3::Dot(ps->transform().position() - camPos, camForward), ps});
        }
    }
    if (!systems.empty()) {
        std::sort(systems.begin(), systems.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        Vector3 right = camRot * Vector3::Right();
        Vector3 up = camRot * Vector3::Up();
        glUseProgram(s.particle.id);
        SetMat4(s.particle["uViewProj"], viewProj);
        GLint spriteLoc = s.particle["uSprite"];
        glBindVertexArray(s.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        std::vector<std::pair<float, const Particle*>> order;
        for (auto& [dist, ps] : systems) {
            order.clear();
            for (const Particle& p : ps->particles()) {
                order.push_back({Vector3::Dot(p.position - camPos, camForward), &p});
            }
            std::sort(order.begin(), order.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            s.particleVerts.clear();
            const ParticleLook& look = ps->look;
            for (auto& [d, p] : order) {
                if (d < 0.0f) {
                    continue;
                }
                float size = ps->SizeOf(*p) * 0.5f;
                float w = size * look.aspect;
                if (p->tumble > 0.0f) {
                    float turn = std::cos(2.0f * Mathf::kPi * (p->tumblePhase + p->tumble * p->age));
                    w *= std::max(0.15f, std::fabs(turn));
                }
                float a = p->rotation * Mathf::kDeg2Rad;
                float ca = std::cos(a);
                float sa = std::sin(a);
                Vector3 ax = (right * ca + up * sa) * w;
                Vector3 ay = (up * ca - right * sa) * size;
                Color c = ps->ColorOf(*p);
                s.particleVerts.push_back({p->position - ax - ay, {0, 0}, c});
                s.particleVerts.push_back({p->position + ax - ay, {1, 0}, c});
                s.particleVerts.push_back({p->position + ax + ay, {1, 1}, c});
                s.particleVerts.push_back({p->position - ax + ay, {0, 1}, c});
            }
            size_t quads = s.particleVerts.size() / 4;
            if (quads == 0) {
                continue;
            }
            s.EnsureQuadIndices(quads);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(s.particleVerts.size() * sizeof(ParticleVertex)),
                         s.particleVerts.data(), GL_STREAM_DRAW);
            if (look.blend == ParticleBlend::Additive) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glUniform1i(spriteLoc, look.sprite == ParticleSprite::SoftDisc ? 0 : 1);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.particles += static_cast<int>(quads);
        }
        glDepthMask(GL_TRUE);
    }

    // ---- Interface overlay ----
    if (!overlay.vertices().empty()) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(s.flat.id);
        glUniform2f(s.flat["uScreen"], static_cast<float>(width), static_cast<float>(height));
        glUniform1i(s.flat["uTex"], 0);
        glBindVertexArray(s.flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
        s.EnsureQuadIndices(overlay.quadCount());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(overlay.vertices().size() * sizeof(Batch2D::Vertex)),
                     overlay.vertices().data(), GL_STREAM_DRAW);
        for (const Batch2D::Command& cmd : overlay.commands()) {
            if (cmd.quadCount == 0) {
                continue;
            }
            if (cmd.scissor) {
                const Rect& r = *cmd.scissor;
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                          static_cast<GLsizei>(std::ceil(r.width)),
                          static_cast<GLsizei>(std::ceil(r.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, s.TextureFor(cmd.texture));
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.quadCount * 6), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstQuad) * 6 * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        stats.overlayQuads = static_cast<int>(overlay.quadCount());
    }

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    if (s.frame % 120 == 0) {
        s.SweepTextures();
    }
    return stats;
}

}  // namespace engine

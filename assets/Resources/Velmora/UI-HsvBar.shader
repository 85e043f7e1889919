@name Velmora/UI-HsvBar
// Colour bar strip. _GradTex is 4 x 128; uv1.x in 0..1 runs along the bar and picks the height
// so that uv1.x = i / 127 lands exactly on the centre of row i (bilinear between rows).
// _Fade mixes in the sprite's own shading: rgb = G.rgb * V.rgb * mix(1, luma(S.rgb), _Fade), so
// a white sprite shows the pure strip and a shaded one keeps a hint of its bevel.
// alpha = S.a * V.a.
@vertex
uniform vec4 _ViewScaleOffset; // canvas units to clip space: xy scale, zw offset
in vec2 a_position;
in vec4 a_color;
in vec2 a_uv0;
in vec2 a_uv1;
out vec4 v_color;
out vec2 v_uv0;
out vec2 v_uv1;
void main() {
    v_color = a_color;
    v_uv0 = a_uv0;
    v_uv1 = a_uv1;
    gl_Position = vec4(a_position * _ViewScaleOffset.xy + _ViewScaleOffset.zw, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _GradTex;
uniform float _Fade;
in vec4 v_color;
in vec2 v_uv0;
in vec2 v_uv1;
out vec4 fragColor;
void main() {
    vec4 s = texture(_MainTex, v_uv0);
    float h = clamp(v_uv1.x, 0.0, 1.0);
    vec3 g = texture(_GradTex, vec2(0.5, (h * 127.0 + 0.5) / 128.0)).rgb;
    float l = dot(s.rgb, vec3(0.299, 0.587, 0.114));
    vec3 rgb = g * v_color.rgb * mix(1.0, l, clamp(_Fade, 0.0, 1.0));
    fragColor = vec4(rgb, s.a * v_color.a);
}

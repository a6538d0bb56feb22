// The lesson scenes, the item templates, the hint-hand clip sets and the play scripts.
import { add, round } from './geometry.mjs';
import { tracePoints } from './layout.mjs';

const r2 = (p) => [round(p[0]), round(p[1])];

// Where the tracing view sits on the 1920x1080 canvas.
const board = { at: [0, -20], size: [1240, 920] };
const itemAt = board.at;
const swatches = ['#ff5a5f', '#ff9f1c', '#f5c400', '#3bb273', '#3a86ff', '#9b5de5'];

export function itemTemplate(data, lesson) {
  const slots = [];
  for (let k = 1; k <= lesson.slots; k++) {
    slots.push({
      template: 'letters_stroke', name: `S${k}`,
      values: { 'abecorFill.hand': 'Hand', 'abecorFill.handAnim': 'HintHand', 'Image.color': lesson.ink },
    });
  }
  return {
    name: 'Item', active: false,
    components: [
      { type: 'RectTransform', anchoredPosition: itemAt, sizeDelta: data.size.box },
      { type: 'abecorController', handAnim: 'HintHand', isEnglish: lesson.isEn },
      { type: 'AudioSource', clip: 'letters_stroke' },
    ],
    children: [
      { name: 'Track', components: [
        { type: 'RectTransform', anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] },
        { type: 'Image', raycastTarget: false }] },
      ...slots,
      // The hand that follows the finger, parked off-screen until a stroke is traced.
      { name: 'Hand', components: [
        { type: 'RectTransform', pivot: data.hand.pivot, anchoredPosition: [100000, 100000], sizeDelta: data.hand.size },
        { type: 'Image', sprite: 'letters_hand', raycastTarget: false }] },
      { name: 'HintHand', components: [
        { type: 'RectTransform', pivot: data.hand.pivot, sizeDelta: data.hand.size },
        { type: 'Image', sprite: 'letters_hand', raycastTarget: false },
        { type: 'Animator', controller: `letters_${lesson.kind}` }] },
    ],
  };
}

function strokeValues(st, k, item) {
  const S = `S${k}`;
  const v = {
    [`${S}:RectTransform.anchoredPosition`]: r2(st.centre),
    [`${S}:RectTransform.sizeDelta`]: [st.w, st.h],
    [`${S}:Image.sprite`]: `letters_${item.id}_s${k}`,
    [`${S}/Guide:Image.sprite`]: `letters_${item.id}_g${k}`,
    [`${S}/Start:RectTransform.anchoredPosition`]: r2(st.start),
    [`${S}/End:RectTransform.anchoredPosition`]: r2(st.end),
    [`${S}/Hit:RectTransform.anchoredPosition`]: r2(st.hit.at),
    [`${S}/Hit:RectTransform.sizeDelta`]: st.hit.size,
  };
  if (st.angle) v[`${S}:strokeTurn.angle`] = st.angle;
  if (st.fill.method !== 'horizontal') v[`${S}:Image.fillMethod`] = st.fill.method;
  if (st.fill.origin) v[`${S}:Image.fillOrigin`] = st.fill.origin;
  if (!st.fill.clockwise) v[`${S}:Image.fillClockwise`] = false;
  for (const [field, value] of Object.entries(st.values)) {
    if (field === 'completePercent' && value === 0.9) continue;
    v[`${S}:abecorFill.${field}`] = value;
  }
  if (st.s.easy) v[`${S}:abecorFill.isEasy`] = true;
  if (k === 1) {
    v[`${S}:abecorFill.isActive`] = true;
    v[`${S}/Hit:Image.raycastTarget`] = true;
  }
  return v;
}

function itemCopy(lesson, item) {
  const path = `Canvas/Letters/${item.id}`;
  const values = {
    'abecorController.parts': item.layout.map((_, k) => `${path}/S${k + 1}`),
    'abecorController.handAnimNames': item.layout.map((_, k) => `${item.id}_${k + 1}`),
    'Track:Image.sprite': `letters_${item.id}_t`,
    'HintHand:RectTransform.anchoredPosition': r2(tracePoints(item.layout[0], 20)[0]),
  };
  item.layout.forEach((st, i) => Object.assign(values, strokeValues(st, i + 1, item)));
  // Slots this item does not use are switched off whole.
  for (let k = item.layout.length + 1; k <= lesson.slots; k++) {
    for (const c of ['Image', 'abecorFill', 'EventTrigger']) values[`S${k}:${c}.enabled`] = false;
    values[`S${k}/Guide:Image.enabled`] = false;
    values[`S${k}/Hit:Image.enabled`] = false;
  }
  return { template: `letters_${lesson.kind}`, name: item.id, values };
}

// The hint hand moves along each stroke at an even pace, waits at both ends, and starts over.
export function animSet(data, lesson) {
  const states = {};
  const { speed, holdStart, holdEnd } = data.hint;
  for (const item of lesson.items) {
    item.layout.forEach((st, k) => {
      let keys;
      if (st.kind === 'dot') {
        const p = st.s.at;
        const up = [p[0], p[1] + 70, 0];
        keys = [[0, up], [0.35, [p[0], p[1], 0]], [0.65, [p[0], p[1], 0]], [1.0, up], [1.3, up]];
      } else {
        const pts = tracePoints(st, 24);
        let t = holdStart;
        keys = [[0, [...r2(pts[0]), 0]]];
        pts.forEach((p, i) => {
          if (i > 0) t += Math.hypot(p[0] - pts[i - 1][0], p[1] - pts[i - 1][1]) / speed;
          keys.push([round(t, 3), [...r2(p), 0]]);
        });
        keys.push([round(t + holdEnd, 3), [...r2(pts[pts.length - 1]), 0]]);
      }
      states[`${item.id}_${k + 1}`] = { loop: true, tracks: [{ property: 'position', keys }] };
    });
  }
  return { states };
}

function rect(at, size, extra = {}) {
  return { type: 'RectTransform', anchoredPosition: at, sizeDelta: size, ...extra };
}

function image(sprite, extra = {}) {
  return { type: 'Image', sprite, raycastTarget: false, ...extra };
}

const stretch = { type: 'RectTransform', anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] };

export function lessonScene(data, lesson) {
  const hasSamples = !lesson.isNum;
  const ids = lesson.items.map((it) => it.id);
  const stars = [[-520, 330, 1.0], [520, 330, 1.0], [-600, -240, 0.8], [600, -240, 0.8], [0, 420, 1.2], [-330, -400, 0.7], [330, -400, 0.7]];
  const starStates = {
    pop: { length: 1.2, loop: false, tracks: stars.map(([, , s], i) => ({
      property: 'scale', path: `Star${i + 1}`,
      keys: [[0, 0], [0.12 + i * 0.05, 0], [0.35 + i * 0.05, s * 1.3], [0.55 + i * 0.05, s]],
    })).concat(stars.map((_, i) => ({ property: 'rotation', path: `Star${i + 1}`, keys: [[0, 0], [1.2, i % 2 ? 40 : -40]] }))) },
  };
  const canvasChildren = [
    { name: 'Board', components: [rect(board.at, board.size), image('letters_board')] },
    { name: 'Letters', components: [stretch], children: lesson.items.map((it) => itemCopy(lesson, it)) },
    { name: 'Stars', active: false,
      components: [stretch, { type: 'Animator', defaultState: 'pop', states: starStates },
        { type: 'AudioSource', clip: 'letters_stars', playOnAwake: true }],
      children: stars.map(([x, y], i) => ({ name: `Star${i + 1}`, scale: [0, 0, 1],
        components: [rect([x, y - 20], [150, 150]), image('star')] })) },
  ];
  if (hasSamples) {
    canvasChildren.push({ name: 'Samples', components: [stretch], children: lesson.items.map((it) => ({
      template: 'letters_sample', name: it.id,
      values: {
        'AudioSource.clip': `letters_${it.id}_word`,
        'Picture:Image.sprite': `letters_${it.id}_pic`,
        'Word:Text.text': it.word,
      },
    })) });
  }
  canvasChildren.push(
    { name: 'ColorTab', components: [rect([-130, -20], [180, 860], { anchorMin: [1, 0.5], anchorMax: [1, 0.5] }), image('letters_panel')],
      children: swatches.map((c, i) => ({ name: `Color${i + 1}`, components: [
        rect([0, 325 - i * 130], [120, 120]),
        { type: 'Image', sprite: 'letters_swatch', color: c },
        { type: 'Button', onClick: [{ target: 'Manager', component: 'abecorManager', op: 'ChangeColor', arg: c }] }] })) },
    { name: 'LeftPanel', components: [rect([130, -90], [180, 560], { anchorMin: [0, 0.5], anchorMax: [0, 0.5] }), image('letters_panel')],
      children: [
        { name: 'Title', components: [rect([0, 170], [170, 150]), { type: 'Text', text: lesson.title, fontSize: 64, color: '#3b3b6d', raycastTarget: false }] },
        // Says the item's name again.
        { name: 'Speaker', components: [rect([0, -60], [140, 140]), image('letters_speaker', { raycastTarget: true }),
          { type: 'Button', onClick: [{ target: 'Manager', component: 'AudioSource', op: 'Play' }] }] },
      ] },
    { name: 'HomeBtn', components: [rect([130, -110], [150, 150], { anchorMin: [0, 1], anchorMax: [0, 1] }), image('btn_home', { raycastTarget: true }),
      { type: 'buttonHome' },
      { type: 'Button', onClick: [{ target: 'Canvas/HomeBtn', component: 'buttonHome', op: 'LoadLevel', arg: 'home' }] }] },
    { name: 'NextBtn', active: false, components: [rect([-150, 130], [190, 190], { anchorMin: [1, 0], anchorMax: [1, 0] }), image('btn_next', { raycastTarget: true }),
      { type: 'Button', onClick: [{ target: 'Manager', component: 'abecorManager', op: 'Reload' }] }] },
  );
  return {
    objects: [
      { name: 'Main Camera', position: [0, 0, -10], components: [{ type: 'Camera', orthographicSize: 5.4, backgroundColor: lesson.sky }] },
      { name: 'Grass', position: [0, -4.6, 0], components: [{ type: 'SpriteRenderer', sprite: 'grass' }] },
      { name: 'Cloud1', position: [-7.6, 4.3, 0], components: [{ type: 'SpriteRenderer', sprite: 'cloud' }] },
      { name: 'Cloud2', position: [7.8, 4.0, 0], scale: [0.8, 0.8, 1], components: [{ type: 'SpriteRenderer', sprite: 'cloud' }] },
      { name: 'Manager', components: [
        { type: 'abecorManager',
          letters: ids.map((id) => `Canvas/Letters/${id}`),
          speech: ids.map((id) => `letters_${id}`),
          stars: 'Canvas/Stars', isNum: lesson.isNum, isEn: lesson.isEn, samples: hasSamples ? 'Canvas/Samples' : '',
          colorTab: 'Canvas/ColorTab', bg: 'Canvas/Board', nextBtn: 'Canvas/NextBtn' },
        { type: 'AudioSource' }] },
      { name: 'Speech', components: [
        { type: 'speechManager', tashvighs: ['praise1', 'praise2', 'praise3', 'praise4'], dobares: ['again1', 'again2', 'again3'] },
        { type: 'AudioSource' }] },
      { name: 'Music', components: [{ type: 'musicInstantiate', musicPref: 'bgmusic' }] },
      { name: 'Canvas', components: [{ type: 'Canvas' }, { type: 'CanvasScaler' }], children: canvasChildren },
      { name: 'LoadingCanvas', active: false, components: [{ type: 'Canvas', sortingOrder: 10 }, { type: 'CanvasScaler' }], children: [
        { name: 'Backdrop', components: [stretch, { type: 'Image', color: lesson.sky }] },
        { name: 'Frame', components: [rect([0, -300], [900, 90]), image('loading_frame')] },
        { name: 'Fill', components: [rect([0, -300], [870, 64]), image('loading_fill', { fillMethod: 'horizontal', fillAmount: 0 })] }] },
      { name: 'Loading', components: [{ type: 'LoadingComponent', loadingCanvas: 'LoadingCanvas', bar: 'LoadingCanvas/Fill' }] },
    ],
  };
}

// The first items traced through every stroke with the pointer alone, then the praise, the
// sample (letters) and the reload with the next item.
export function playScript(data, lesson) {
  const screen = (p) => [round(960 + itemAt[0] + p[0], 1), round(540 + itemAt[1] + p[1], 1)];
  const n = Math.min(data.play.items, lesson.items.length);
  const lines = [
    `# Traces the first ${n} items of the ${lesson.name.toLowerCase()} lesson by pointer alone: every stroke from its`,
    '# start along its centre line, then the praise, ' + (lesson.isNum ? 'and the reload with the next digit.' : 'the sample picture and the next button.'),
    '# Made by tools/letters/make_letters.mjs from tools/letters/letters.json.',
    `load ${lesson.scene}`,
    'wait 0.5',
  ];
  const expect = [
    `# Made by tools/letters/make_letters.mjs with the play script of the same name.`,
    `^F[0-9]+ scene ${lesson.scene}$`,
  ];
  for (let i = 0; i < n; i++) {
    const item = lesson.items[i];
    lines.push('', `# item ${item.index}: ${item.char}`, `shot ${item.id}_start`);
    expect.push(`audio Manager letters_${item.id}$`, `anim HintHand ${item.id}_1$`);
    item.layout.forEach((st, k) => {
      lines.push(`# stroke ${k + 1}: ${st.kind}`);
      if (k > 0) expect.push(`anim HintHand ${item.id}_${k + 1}$`);
      if (st.kind === 'dot') {
        lines.push(`tap px ${screen(st.s.at).join(' ')}`);
      } else {
        const pts = tracePoints(st, 40);
        lines.push(`down px ${screen(pts[0]).join(' ')}`);
        for (const p of pts.slice(1)) lines.push(`move px ${screen(p).join(' ')} 2`);
        if (k === 0) lines.push(`shot ${item.id}_tracing`);
        lines.push('up');
      }
      lines.push('frames 2');
    });
    expect.push('audio Speech praise[1-4]$', 'log finished$', `state abecorManager.currentLetter ${item.index + 1}$`);
    lines.push('dump', `shot ${item.id}_done`);
    if (lesson.isNum) {
      lines.push('wait 3.2');
    } else {
      expect.push(`audio ${item.id} letters_${item.id}_word$`);
      lines.push('wait 2.2', `shot ${item.id}_sample`, 'wait 4.1', 'tap object Canvas/NextBtn');
    }
    expect.push(`scene ${lesson.scene}$`);
    lines.push('frames 2');
  }
  expect.push('!OnPointerExit', '!log error:');
  return { script: `${lines.join('\n')}\n`, expect: `${expect.join('\n')}\n` };
}

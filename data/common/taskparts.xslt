<?xml version="1.0" encoding="UTF-8"?>
<!--
  The condition of a task (TaskXml) on a page: its text with formulas and
  links into the formula store (mode "condition"), and a job's formula
  (mode "job"; the hidden formula and the answer of a begin dialog stay
  hidden); the check a saved step or answer got (mode "check").
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="TEXT" mode="condition">
    <xsl:apply-templates select="node()" mode="condition"/>
  </xsl:template>
  <xsl:template match="text()" mode="condition">
    <xsl:value-of select="."/>
  </xsl:template>
  <xsl:template match="FORMULA" mode="condition">
    <xsl:apply-templates select="*[local-name()='math']"/>
  </xsl:template>
  <!-- Links are followed from the text and the job only, so stored formulas
       cannot link round in a circle. -->
  <xsl:template match="FORMULALINK[not(ancestor::FSTORAGE)]" mode="condition">
    <xsl:variable name="id" select="@id"/>
    <xsl:apply-templates select="ancestor::CONDITION/FSTORAGE/FORMULA[@id=$id]/*[local-name()='math']"/>
  </xsl:template>
  <xsl:template match="*" mode="condition"/>

  <xsl:template match="JOB" mode="job">
    <xsl:apply-templates select="FORMULA | FORMULALINK | text()" mode="condition"/>
  </xsl:template>

  <!-- The kernel's check of a saved step or answer (its result): 2 right,
       1 right but not final, 0 wrong; a step never checked shows none. -->
  <xsl:template match="STEP" mode="check">
    <xsl:choose>
      <xsl:when test="@result = '2'">
        <span class="step-check check-2" style="color: #1a7f1a">&#x2714; правильно</span>
      </xsl:when>
      <xsl:when test="@result = '1'">
        <span class="step-check check-1" style="color: #a07000">&#x25CF; правильно, але не остаточно</span>
      </xsl:when>
      <xsl:when test="@result = '0'">
        <span class="step-check check-0" style="color: #b00000">&#x2716; неправильно</span>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
